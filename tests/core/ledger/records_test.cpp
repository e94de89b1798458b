/*
 * Tests the record layer. A Transaction holds its raw JSON in data and reads typed fields from it.
 * with, without and the typed setters return a new record only when the value actually changes,
 * keeping unknown members and leaving the input untouched. Reading turns unusable values into
 * neutral ones. The file also covers id generation, dissolveLeg, and deleteTransactions with its
 * tombstones.
 */
#include "core/ledger/records.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/ledger/document.hpp"
#include "core/ledger/ids.hpp"
#include "core/ledger/transactions.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::ledger {
namespace {

using testing::txOf;

TEST(Records, EditsHandBackTheSamePointerWhenNothingChanges) {
    // An amount stored as text is parsed to a number. The unknown member x-later is carried along
    // in data.
    auto tx = txOf(R"({"id":"a","x-later":{"k":1},"type":"expense","amount":"12.50"})");
    EXPECT_EQ(tx->amount, 12.5);
    // Setting a member to the value it already holds, or removing one that is absent, returns the
    // same pointer.
    EXPECT_EQ(with(tx, "type", "expense"), tx);
    EXPECT_EQ(without(tx, "transferPairId"), tx);
    auto edited = with(tx, "type", "sent");
    EXPECT_NE(edited, tx);
    // The original keeps its old type; only the returned copy changes.
    EXPECT_EQ(tx->type, "expense");
    // A replaced value stays in its original position among the members.
    EXPECT_EQ(json::stringify(edited->data),
              R"({"id":"a","x-later":{"k":1},"type":"sent","amount":"12.50"})");
    EXPECT_EQ(json::stringify(without(edited, "x-later")->data),
              R"({"id":"a","type":"sent","amount":"12.50"})");
}

TEST(Records, TypedSettersWriteTheirMemberAndKeepTheRecordWhenItAlreadyHoldsTheValue) {
    auto tx = txOf(R"({"id":"a","type":"expense","profile":"Home","account":"acc1","fromAccount":"acc2",
                       "deductible":true,"transferReviewIssue":"Look","transferPairId":"tp_a_b",
                       "transferPairMode":"auto","category":"Food","categorySource":"user","x-later":1})");
    // same applies the value the record already holds and must return the same pointer. changed
    // applies a different value, and holdsNew checks the typed field on the result.
    struct Row {
        const char* name;
        std::function<TxPtr(const TxPtr&)> same, changed;
        std::function<bool(const Transaction&)> holdsNew;
    };
    const Row rows[] = {
        {"type", [](auto& t) { return withType(t, "expense"); },
         [](auto& t) { return withType(t, "sent"); },
         [](auto& t) { return t.type == "sent"; }},
        {"profile", [](auto& t) { return withProfile(t, "Home"); },
         [](auto& t) { return withProfile(t, "Work"); },
         [](auto& t) { return t.profile == "Work"; }},
        {"account", [](auto& t) { return withAccount(t, "acc1"); },
         [](auto& t) { return withAccount(t, "acc3"); },
         [](auto& t) { return t.account == "acc3"; }},
        {"fromAccount", [](auto& t) { return withFromAccount(t, "acc2"); },
         [](auto& t) { return withFromAccount(t, "acc3"); },
         [](auto& t) { return t.fromAccount == "acc3"; }},
        {"deductible", [](auto& t) { return withDeductible(t, true); },
         [](auto& t) { return withDeductible(t, false); },
         [](auto& t) { return !t.deductible; }},
        {"transferReviewIssue", [](auto& t) { return withReviewIssue(t, "Look"); },
         [](auto& t) { return withReviewIssue(t, ""); },
         [](auto& t) { return t.transferReviewIssue.empty(); }},
        {"pair", [](auto& t) { return withPair(t, "tp_a_b", "auto"); },
         [](auto& t) { return withPair(t, "tp_a_b", "manual"); },
         [](auto& t) { return t.transferPairId == "tp_a_b" && t.transferPairMode == "manual"; }},
        {"category", [](auto& t) { return withCategory(t, "Food", "user"); },
         [](auto& t) { return withCategory(t, "Food", "merchant"); },
         [](auto& t) { return t.category == "Food" && t.categorySource == "merchant"; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.same(tx), tx);
        TxPtr edited = row.changed(tx);
        ASSERT_NE(edited, tx);
        EXPECT_TRUE(row.holdsNew(*edited));
        EXPECT_EQ(edited->id, "a");
        EXPECT_EQ(edited->data["x-later"], json::Value(1)) << "members it does not set are kept";
    }
}

TEST(Records, UnreadableMembersReadAsNeutralValues) {
    struct Row { const char* json; double amount; };
    // Text that is not a number, non-finite values and 1e309, which overflows a double, all read
    // as 0. Blanks around a number are trimmed. A document that is not an object reads as an empty
    // record.
    const Row rows[] = {{R"({"amount":"abc"})", 0}, {R"({"amount":"NaN"})", 0},
                        {R"({"amount":"Infinity"})", 0}, {R"({"amount":1e309})", 0},
                        {R"({"amount":" 7.25 "})", 7.25}, {R"({"amount":[1]})", 0},
                        {R"([1,2])", 0}, {R"("text")", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        auto tx = txOf(row.json);
        EXPECT_EQ(tx->amount, row.amount);
        EXPECT_EQ(tx->id, "");
    }
    EXPECT_TRUE(items(Collection<Transaction>{}).empty());
}

TEST(Records, TypedFieldsReadTheLastOfDuplicatesAndOutliveTheOriginal) {
    // The lambda returns a copy of the Transaction and lets the shared record go. Reading the
    // fields afterwards checks that they do not refer into freed data.
    Transaction copy = [] {
        auto tx = txOf(R"({"id":"a","category":"Old","description":"Coffee at the corner shop","category":"Food",)"
                       R"("status":7,"transferReviewIssue":"amount","deductible":true,"notes":null})");
        return *tx;  // the record itself is gone after this
    }();
    EXPECT_EQ(copy.id, "a");
    // With a duplicated key, the last value, "Food", wins.
    EXPECT_EQ(copy.category, "Food");
    EXPECT_EQ(copy.description, "Coffee at the corner shop");
    // A number or a null where text is expected reads as an empty string.
    EXPECT_EQ(copy.status, "");  // not a text
    EXPECT_EQ(copy.notes, "");
    EXPECT_EQ(copy.transferReviewIssue, "amount");
    EXPECT_TRUE(copy.deductible);
    EXPECT_EQ(copy.account, "");
}

TEST(Ids, SortByTimeAndCarryRandomBase36Digits) {
    testing::CountingRandom random;
    std::string id = newId(1700000000000, random);
    // 11 time digits followed by 10 random digits. Because the prefix has a fixed width, comparing
    // ids as strings orders them by time.
    EXPECT_EQ(id.substr(0, 11), "000loyw3v28");  // 1700000000000 in base 36, padded
    // Here the random part comes out as the digits in order.
    EXPECT_EQ(id.substr(11), "0123456789");
    EXPECT_LT(newId(1700000000000, random), newId(1700000000001, random));
    // A negative time gives an all-zero prefix.
    EXPECT_EQ(newId(-5, random).substr(0, 11), "00000000000");

    testing::CountingRandom uuidRandom(0xF0);
    std::string uuid = newUuid(uuidRandom);
    // The bytes count up from F0. In the version-4 layout, the third group's first byte becomes 46
    // and the fourth group's becomes b8.
    EXPECT_EQ(uuid, "f0f1f2f3-f4f5-46f7-b8f9-fafbfcfdfeff");
}

TEST(Records, DissolvingALegKeepsItsIdAndDropsThePair) {
    // An income leg becomes "received", loses both pair members and has deductible set to false.
    auto in = txOf(R"({"id":"b","type":"income","transferPairId":"tp_a_b","transferPairMode":"matched","deductible":true})");
    auto out = dissolveLeg(in);
    EXPECT_EQ(json::stringify(out->data), R"({"id":"b","type":"received","deductible":false})");
    auto transfer = txOf(R"({"id":"c","type":"transfer","transferPairId":"tp_c_d"})");
    // A transfer keeps its type and records the given review message instead.
    auto dissolved = dissolveLeg(transfer, "Transfer partner missing or changed. Review this movement.");
    EXPECT_EQ(dissolved->type, "transfer");
    EXPECT_EQ(dissolved->transferReviewIssue, "Transfer partner missing or changed. Review this movement.");
}

TEST(Document, DeletingLeavesTombstonesAndUnknownIdsChangeNothing) {
    auto ledger = std::make_shared<LedgerData>();
    ledger->transactions = makeCollection<Transaction>({txOf(R"({"id":"a"})"), txOf(R"({"id":"b"})")});
    LedgerPtr doc = ledger;
    // An id not in the ledger changes nothing, so the same document comes back.
    EXPECT_EQ(deleteTransactions(doc, {"zz"}, "2024-07-01T00:00:00.000Z"), doc);
    auto next = deleteTransactions(doc, {"a"}, "2024-07-01T00:00:00.000Z");
    ASSERT_EQ(items(next->transactions).size(), 1u);
    // The surviving row is shared with the input, not copied.
    EXPECT_EQ(items(next->transactions)[0], items(doc->transactions)[1]);
    ASSERT_EQ(next->deleted->size(), 1u);
    // The tombstone records the collection name and the timestamp passed in.
    EXPECT_EQ((*next->deleted)[0].collection, "transactions");
    EXPECT_EQ((*next->deleted)[0].deletedAt, "2024-07-01T00:00:00.000Z");
    EXPECT_EQ(items(doc->transactions).size(), 2u);  // the input is untouched
    auto restored = withoutTombstones(next, kTransactions, {"a"});
    EXPECT_TRUE(restored->deleted->empty());
    // With no matching tombstone left, the same pointer comes back.
    EXPECT_EQ(withoutTombstones(restored, kTransactions, {"a"}), restored);
}

}  // namespace
}  // namespace oxbel::ledger
