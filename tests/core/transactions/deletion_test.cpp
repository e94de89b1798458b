/*
 * Tests deleteTransaction and mayDelete on ledgers built from line text by ledgerFrom. Deleting
 * returns a new document. An unknown id gives back the input unchanged. An unpaired row is removed
 * and recorded as a tombstone with the given time. Removing one leg of a transfer pair turns the
 * other leg into plain sent or received money, unless a merged row still completes the pair.
 * mayDelete decides whether a bank-fed row may be removed, going by its account and the
 * connections in settings.
 */
#include <gtest/gtest.h>

#include "core/ledger/document.hpp"
#include "core/transactions/deletion.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::transactions {
namespace {

using testing::ledgerFrom;

// A fixed time is passed in, so the tombstone's deletedAt can be compared exactly.
constexpr std::string_view kNow = "2025-03-01T10:00:00.000Z";

// The "out" and "in" legs share one pair id. Only "out" is deductible, so the tests can see that
// flag cleared once its partner is gone.
constexpr std::string_view kPair = R"(
    account a1 {"name": "Everyday"}
    account a2 {"name": "Saver"}
    out   2025-02-01 expense 50 a1 {"transferPairId": "tp_out_in", "transferPairMode": "matched", "deductible": true}
    in    2025-02-01 income  50 a2 {"transferPairId": "tp_out_in", "transferPairMode": "matched"}
    other 2025-02-02 expense  9 a1)";

TEST(DeleteTransaction, UnknownIdHandsBackTheSameDocument) {
    auto ledger = ledgerFrom(kPair);
    // The handles themselves are compared, as the test name asks for the same document back.
    EXPECT_EQ(deleteTransaction(ledger, "nope", kNow), ledger);
}

TEST(DeleteTransaction, UnpairedRowLeavesATombstoneAndTouchesNoOtherRecord) {
    auto ledger = ledgerFrom(kPair);
    auto next = deleteTransaction(ledger, "other", kNow);
    // The rows "out" and "in" keep indexes 0 and 1 and compare equal to the originals, so rows not
    // touched by the deletion are carried over.
    ASSERT_EQ(next->transactions->size(), 2u);
    EXPECT_EQ((*next->transactions)[0], (*ledger->transactions)[0]);
    EXPECT_EQ((*next->transactions)[1], (*ledger->transactions)[1]);
    ASSERT_EQ(next->deleted->size(), 1u);
    EXPECT_EQ(next->deleted->back().id, "other");
    EXPECT_EQ(next->deleted->back().deletedAt, kNow);
}

TEST(DeleteTransaction, PairedLegTurnsTheOtherSideIntoPlainMoneyWithoutAReviewMessage) {
    struct Row { std::string_view deleted, survivor, type; };
    // Deleting "in" turns "out" into sent money, and deleting "out" turns "in" into received
    // money. Pair id, pair mode and deductible are cleared on the survivor. No review issue is
    // set, because the pair ended by deletion and not by a mismatch.
    for (const Row& row : {Row{"in", "out", "sent"}, Row{"out", "in", "received"}}) {
        SCOPED_TRACE(row.deleted);
        auto next = deleteTransaction(ledgerFrom(kPair), row.deleted, kNow);
        auto survivor = ledger::findTransaction(*next, row.survivor);
        ASSERT_TRUE(survivor);
        EXPECT_EQ(survivor->type, row.type);
        EXPECT_EQ(survivor->transferPairId, "");
        EXPECT_EQ(survivor->transferPairMode, "");
        EXPECT_FALSE(survivor->deductible);
        EXPECT_EQ(survivor->transferReviewIssue, "");
    }
}

TEST(DeleteTransaction, MergedSurvivorOfTheSamePairIsJudgedByThePairCheck) {
    // "in2" replaced "in" in a merge and carries its pair: deleting the old leg keeps the pair whole.
    auto ledger = ledgerFrom(R"(
        account a1 {"name": "A"}
        account a2 {"name": "B"}
        out 2025-02-01 sent     50 a1 {"transferPairId": "tp_out_in"}
        in2 2025-02-01 received 50 a2 {"transferPairId": "tp_out_in", "mergedFrom": "in"}
        in  2025-02-01 received 50 a2 {"transferPairId": "tp_out_in"})");
    // After "in" goes, the pair check still finds "out" and "in2" matching at 50, so both keep the
    // pair id.
    auto next = deleteTransaction(ledger, "in", kNow);
    EXPECT_EQ(ledger::findTransaction(*next, "out")->transferPairId, "tp_out_in");
    EXPECT_EQ(ledger::findTransaction(*next, "in2")->transferPairId, "tp_out_in");

    // A survivor that no longer matches (another amount) is dissolved with the review message.
    auto broken = ledgerFrom(R"(
        account a1 {"name": "A"}
        account a2 {"name": "B"}
        out 2025-02-01 sent     50 a1 {"transferPairId": "tp_out_in"}
        in2 2025-02-01 received 51 a2 {"transferPairId": "tp_out_in", "mergedFrom": "in"}
        in  2025-02-01 received 50 a2 {"transferPairId": "tp_out_in"})");
    // Here "in2" holds 51 against 50, so the pair check dissolves the pair and sets a review
    // message on "out".
    auto after = deleteTransaction(broken, "in", kNow);
    EXPECT_EQ(ledger::findTransaction(*after, "out")->transferPairId, "");
    EXPECT_NE(ledger::findTransaction(*after, "out")->transferReviewIssue, "");
}

TEST(MayDelete, BankRowsOnlyOnceTheirAccountIsNoLongerFed) {
    struct Row { std::string_view name, doc; bool expected; };
    // A row counts as fed when it has upId or bankTxId. Its account counts as connected through
    // connectionId or bankAccountId. A row whose account is not declared is tied to a connection
    // whose label equals the account text. A row with no account is protected whenever any
    // connection exists.
    const std::vector<Row> rows{
        {"manual row", "t - - - a1", true},
        {"feed row, connected account", R"(
            account a1 {"connectionId": "c1"}
            t - - - a1 {"upId": "u"})", false},
        {"feed row, bank account id", R"(
            account a1 {"bankAccountId": "b"}
            t - - - a1 {"bankTxId": "x"})", false},
        {"feed row, disconnected account", R"(
            account a1
            t - - - a1 {"upId": "u"})", true},
        {"feed row, account gone but a connection has its label", R"(
            settings {"apiConnections": [{"id": "c1", "label": "Up"}]}
            t - - - Up {"upId": "u"})", false},
        {"feed row, account gone and no connection names it", R"(
            settings {"apiConnections": [{"id": "c1", "label": "Up"}]}
            t - - - Other {"upId": "u"})", true},
        {"feed row without account, connections exist", R"(
            settings {"apiConnections": [{"id": "c1"}]}
            t - - - - {"upId": "u"})", false},
        {"feed row without account, no connections", R"(t - - - - {"upId": "u"})", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto ledger = ledgerFrom(row.doc);
        // Every row's document names its transaction "t".
        EXPECT_EQ(mayDelete(*ledger, *ledger::findTransaction(*ledger, "t")), row.expected);
    }
}

}  // namespace
}  // namespace oxbel::transactions
