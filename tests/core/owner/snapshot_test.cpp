/*
 * Tests a Snapshot that keeps the last stored state and, given a new ledger document, plans a
 * patch of row upserts, row deletes and setting changes against that state. Each test loads a
 * StoredDocument from stored rows and settings, then calls plan on edited copies of its document.
 * Only advance moves the snapshot forward, so a plan that is never advanced leaves the next
 * comparison against the older state. The SavedSnapshot fixture starts each test from a snapshot
 * already advanced past the loaded document.
 */
#include "core/owner/snapshot.hpp"

#include <gtest/gtest.h>

#include "core/owner/stored_document.hpp"
#include "core/records/document_json.hpp"
#include "tests/core/owner/fakes.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::owner {
namespace {

using ledger::LedgerData;
using ledger::LedgerPtr;
using testing::txOf;

// Of the transaction rows, "n" has no id and "u" is cut-off JSON, so both are skipped with
// warnings. The "budgets" row is skipped without one. Row "d" sets both optional fields, and the
// load test shows it becomes the document's only tombstone.
StoredDocument storedRows() {
    std::vector<ports::RecordRow> rows;
    // Leaves both optional fields empty, which the load test shows is how a row loads as a live
    // record rather than a tombstone.
    auto live = [&](std::string collection, std::string id, std::string data) {
        rows.push_back({collection, id, data, std::nullopt, std::nullopt});
    };
    live("transactions", "a", R"({"id":"a","amount":1})");
    live("transactions", "b", R"({"id":"b","amount":2})");
    live("transactions", "c", R"({"id":"c","amount":3})");
    live("accounts", "A", R"({"id":"A","name":"Main"})");
    live("transactions", "n", R"({"amount":4})");             // no id
    live("transactions", "u", R"({"id":"u",)");               // unreadable
    live("budgets", "z", R"({"id":"z"})");                    // a collection from a later version
    rows.push_back({"transactions", "d", "{}", "2024-01-01T00:00:00.000Z", "2024-01-02T00:00:00.000Z"});
    return testing::storedDocument(rows, {{"schemaVersion", "5"}, {"merchants", R"({"x":"y"})"}, {"broken", "{"}});
}

// The patch as short text: "+key" for an upsert, "-key" for a delete, "=key" for a setting,
// "!key" for a removed setting.
std::vector<std::string> describe(const ports::Patch& patch) {
    // Output order is fixed: upserts, then deletes, then set settings, then removed settings. That
    // is why expectations list "+transactions y" before "-transactions x".
    std::vector<std::string> out;
    for (const auto& row : patch.upserts)
        out.push_back("+" + row.collection + " " + row.id + (row.deletedAt ? " deleted" : ""));
    for (const auto& key : patch.deletes) out.push_back("-" + key.collection + " " + key.id);
    for (const auto& [key, text] : patch.settings) out.push_back("=" + key + " " + text);
    for (const auto& key : patch.settingsRemoved) out.push_back("!" + key);
    return out;
}

// Returns a new LedgerData copied from doc that differs only in its transactions, so a plan sees
// one edited collection.
LedgerPtr withTransactions(const LedgerPtr& doc, std::vector<ledger::TxPtr> list) {
    auto next = std::make_shared<LedgerData>(*doc);
    next->transactions = ledger::makeCollection(std::move(list));
    return next;
}

// schemaVersion comes back as the number 5 and merchants as an object. "broken" is dropped.
// Warnings follow the rows first, then the settings.
TEST(StoredDocument, LoadsWhatItCanAndSaysWhatItSkipped) {
    StoredDocument built = storedRows();
    EXPECT_EQ(built.document->transactions->size(), 3u);
    EXPECT_EQ(built.document->accounts->size(), 1u);
    ASSERT_EQ(built.document->deleted->size(), 1u);
    EXPECT_EQ(built.document->deleted->at(0).id, "d");
    EXPECT_EQ(json::stringify(built.document->settings), R"({"schemaVersion":5,"merchants":{"x":"y"}})");
    EXPECT_EQ(built.warnings, (std::vector<std::string>{"Skipping record with no id transactions n",
                                                        "Skipping unreadable record transactions u",
                                                        "Skipping unreadable setting broken"}));
}

TEST(Snapshot, TheFirstSaveAfterALoadSendsOnlyWhatChanged) {
    StoredDocument built = storedRows();
    Snapshot snapshot = std::move(built.snapshot);
    // Loading primes the snapshot with what it read, so planning the unchanged document finds
    // nothing to send.
    EXPECT_TRUE(snapshot.plan(built.document).patch.empty())
        << "rows it could not read, and rows of unknown collections, are never deleted";

    auto list = *built.document->transactions;
    // Only b becomes a new object. a, c and A are untouched and produce no row.
    list[1] = ledger::with(list[1], "amount", 20);
    auto plan = snapshot.plan(withTransactions(built.document, list));
    EXPECT_EQ(describe(plan.patch), std::vector<std::string>{"+transactions b"});
    EXPECT_EQ(plan.patch.upserts[0].data, R"({"id":"b","amount":20})");
    // A live record's upsert carries no updatedAt.
    EXPECT_EQ(plan.patch.upserts[0].updatedAt, std::nullopt);
}

// Row key "x" holds a record whose id is "y", so even the unchanged document plans an upsert under
// y and a delete of x.
TEST(Snapshot, ARecordStoredUnderAnotherIdMovesToItsOwnKey) {
    StoredDocument built = testing::storedDocument(
        {{"transactions", "x", R"({"id":"y","amount":1})", std::nullopt, std::nullopt},
         {"transactions", "z", R"({"id":"z","amount":2})", std::nullopt, std::nullopt}},
        {});
    auto plan = built.snapshot.plan(built.document);
    EXPECT_EQ(describe(plan.patch), (std::vector<std::string>{"+transactions y", "-transactions x"}));
}

class SavedSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        StoredDocument built = storedRows();
        snapshot_ = std::move(built.snapshot);
        saved_ = built.document;
        // Advancing past the first, empty plan makes saved_ the baseline for every test.
        snapshot_.advance(snapshot_.plan(saved_));
    }
    // Plans and advances in one step, so each call is compared against the document of the
    // previous call.
    std::vector<std::string> save(const LedgerPtr& next) {
        auto plan = snapshot_.plan(next);
        auto text = describe(plan.patch);
        snapshot_.advance(std::move(plan));
        return text;
    }
    Snapshot snapshot_;
    LedgerPtr saved_;
};

// Edits are cumulative: each row edits the document the previous row left. So "e" below is the
// record the row before added.
TEST_F(SavedSnapshot, EachEditSendsItsOwnRows) {
    struct Row {
        const char* name;
        std::function<LedgerPtr(const LedgerPtr&)> edit;
        std::vector<std::string> expected;
    };
    auto txs = [](const LedgerPtr& d) { return *d->transactions; };
    const Row rows[] = {
        {"nothing", [](const LedgerPtr& d) { return d; }, {}},
        {"one record replaced",
         [&](const LedgerPtr& d) {
             auto list = txs(d);
             list[2] = ledger::with(list[2], "amount", 30);
             return withTransactions(d, list);
         },
         {"+transactions c"}},
        {"a record added at the front",
         [&](const LedgerPtr& d) {
             auto list = txs(d);
             list.insert(list.begin(), txOf(R"({"id":"e","updatedAt":"2024-02-02T00:00:00.000Z"})"));
             return withTransactions(d, list);
         },
         {"+transactions e"}},
        {"a record deleted with its tombstone",
         [&](const LedgerPtr& d) {
             auto list = txs(d);
             list.erase(list.begin());  // e
             auto next = withTransactions(d, list);
             auto tombs = *d->deleted;
             // A record dropped with a tombstone goes out as an upsert marked deleted, not as a
             // delete.
             tombs.push_back({"transactions", "e", "2024-03-03T00:00:00.000Z", "2024-03-03T00:00:00.000Z"});
             std::const_pointer_cast<LedgerData>(next)->deleted =
                 std::make_shared<const std::vector<ledger::Tombstone>>(tombs);
             return next;
         },
         {"+transactions e deleted"}},
        {"a tombstone forgotten and a record dropped without one",
         [&](const LedgerPtr& d) {
             auto list = txs(d);
             // Dropping c with no tombstone and emptying the tombstone list removes the rows of c,
             // d and e outright.
             list.pop_back();  // c
             auto next = withTransactions(d, list);
             std::const_pointer_cast<LedgerData>(next)->deleted =
                 std::make_shared<const std::vector<ledger::Tombstone>>();
             return next;
         },
         {"-transactions c", "-transactions d", "-transactions e"}},
        {"a second record under a held id: the later one counts",
         [&](const LedgerPtr& d) {
             auto list = txs(d);
             // Two entries now hold "a". The later one, amount 99, is the one sent.
             list.push_back(txOf(R"({"id":"a","amount":99})"));
             return withTransactions(d, list);
         },
         {"+transactions a"}},
        {"the later one goes again: the earlier one is the row",
         [&](const LedgerPtr& d) {
             auto list = txs(d);
             // With the later entry gone, the earlier "a" is the row again, so it is sent once
             // more.
             list.pop_back();
             return withTransactions(d, list);
         },
         {"+transactions a"}},
        {"settings changed, added and removed",
         [&](const LedgerPtr& d) {
             auto next = std::make_shared<LedgerData>(*d);
             // merchants becomes an empty object and loansNote is added. schemaVersion is then
             // removed, giving two set settings and one removed one.
             json::Value s = json::withMember(d->settings, "merchants", json::Value(json::Object{}));
             s = json::withMember(s, "loansNote", "hi");
             next->settings = json::withoutMember(s, "schemaVersion");
             return LedgerPtr(next);
         },
         {"=merchants {}", "=loansNote \"hi\"", "!schemaVersion"}},
        {"a setting replaced by an equal value sends nothing",
         [&](const LedgerPtr& d) {
             auto next = std::make_shared<LedgerData>(*d);
             next->settings = json::withMember(d->settings, "loansNote", std::string("hi"));
             // Rebuilds the settings as a new object with the same members. Settings are compared
             // by content, so nothing is sent.
             next->settings = json::Value(json::Object(next->settings.asObject().begin(), next->settings.asObject().end()));
             return LedgerPtr(next);
         },
         {}},
    };
    LedgerPtr doc = saved_;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc = row.edit(doc);
        EXPECT_EQ(save(doc), row.expected);
    }
    // These checks depend on the snapshot having reached doc, so they run only when every row
    // passed.
    if (!::testing::Test::HasFailure()) {
        EXPECT_EQ(snapshot_.savedDocument(), doc);
        // A JSON round trip makes every record a new object with equal content. Each transaction
        // and account is upserted, so records are judged by object, not by content as settings
        // are.
        EXPECT_EQ(save(records::documentFromJson(records::documentToJson(*doc))).size(),
                  doc->transactions->size() + doc->accounts->size())
            << "new objects throughout: each is sent again";
    }
}

// Edits that touch only keys the saved document holds: no count of the whole document is made
// for them, until an edit leaves a key held twice.
TEST_F(SavedSnapshot, EditsOfHeldKeysSendTheirRowsAndNoticeAKeyHeldTwice) {
    struct Row {
        const char* name;
        std::function<std::vector<ledger::TxPtr>(const std::vector<ledger::TxPtr>&)> edit;
        std::vector<std::string> expected;
        const char* data;  // of the one upsert, when there is one
    };
    const Row rows[] = {
        {"one record replaced",  // a b c
         [](auto list) {
             // Starting list is a b c. Only b is replaced.
             list[1] = ledger::with(list[1], "amount", 20);
             return list;
         },
         {"+transactions b"}, R"({"id":"b","amount":20})"},
        {"two records swapped as new objects",
         [](auto list) {
             // Both are new objects in swapped places, so both keys are sent. There are two
             // upserts, so data is not checked.
             return std::vector<ledger::TxPtr>{ledger::with(list[1], "amount", 21), ledger::with(list[0], "amount", 11),
                                               list[2]};
         },
         {"+transactions a", "+transactions b"}, nullptr},
        {"a record replaced by two entries of its key: the later is the row",  // b a c
         [](auto list) {
             // Replaces c in place with amount 31.
             list[2] = ledger::with(list[2], "amount", 31);
             // list[2] is now c31, so the appended copy is c32. As the later entry of key c, c32
             // is the one sent.
             list.push_back(ledger::with(list[2], "amount", 32));
             return list;
         },
         {"+transactions c"}, R"({"id":"c","amount":32})"},
        {"the later entry goes: the earlier one, left in place, is the row",  // b a c31 c32
         [](auto list) {
             list.pop_back();
             return list;
         },
         {"+transactions c"}, R"({"id":"c","amount":31})"},
    };
    LedgerPtr doc = saved_;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc = withTransactions(doc, row.edit(*doc->transactions));
        auto plan = snapshot_.plan(doc);
        EXPECT_EQ(describe(plan.patch), row.expected);
        // Data is compared only when the plan has exactly one upsert.
        if (row.data && plan.patch.upserts.size() == 1) {
            EXPECT_EQ(plan.patch.upserts[0].data, row.data);
        }
        // Advancing after each row makes the next row's plan relative to this one.
        snapshot_.advance(std::move(plan));
    }
}

// Removing a held key while adding its tombstone sends the key as a deleted upsert.
TEST_F(SavedSnapshot, ADeletionOfAHeldKeySendsItsTombstone) {
    auto list = *saved_->transactions;
    list.erase(list.begin());
    auto next = std::const_pointer_cast<LedgerData>(withTransactions(saved_, list));
    auto tombs = *saved_->deleted;
    tombs.push_back({"transactions", "a", "2024-03-03T00:00:00.000Z", "2024-03-03T00:00:00.000Z"});
    next->deleted = std::make_shared<const std::vector<ledger::Tombstone>>(tombs);
    EXPECT_EQ(save(next), std::vector<std::string>{"+transactions a deleted"});
}

TEST_F(SavedSnapshot, APlanNotTakenLeavesTheSnapshotWhereItWas) {
    auto list = *saved_->transactions;
    list[0] = ledger::with(list[0], "amount", 10);
    auto first = withTransactions(saved_, list);
    (void)snapshot_.plan(first);  // the store refused it
    list[1] = ledger::with(list[1], "amount", 20);
    auto second = withTransactions(first, list);
    EXPECT_EQ(describe(snapshot_.plan(second).patch),
              (std::vector<std::string>{"+transactions a", "+transactions b"}));
}

}  // namespace
}  // namespace oxbel::owner
