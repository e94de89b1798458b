/*
 * Tests how receipt images are named, tracked and cleaned up. Names are built from a transaction
 * id and validated before they can become paths. Unused names are kept as an orphan list in
 * preferences. A sweep deletes, holds or drops each orphan depending on what still refers to it.
 * Reconciliation uploads local files to a cloud store and removes cloud copies nothing can
 * restore. The owner runs these steps around its saves, undo clearing and load.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/ledger/document.hpp"
#include "core/receipts/orphans.hpp"
#include "core/receipts/receipt_names.hpp"
#include "core/receipts/reconcile.hpp"
#include "core/transactions/deletion.hpp"
#include "tests/core/owner/fakes.hpp"

namespace oxbel::receipts {
namespace {

using testing::OwnerRig;

// Slashes, spaces and dots are dropped from the id, while letters, digits, underscores and hyphens
// stay. The owning id is recovered by cutting the last two hyphen-separated pieces, so the id may
// itself contain hyphens. Names with too few pieces have no owner.
TEST(ReceiptNames, ANewNameKeepsOnlyTheIdsSafeCharactersAndNamesItsTransaction) {
    testing::CountingRandom random;
    // A fixed time and the counting random source make the whole name predictable, so it can be
    // compared exactly.
    const std::string name = newName("ab/c d..e_1-2", 1735787045678, random);
    EXPECT_EQ(name, "abcde_1-2-m5eqsg8e-00010203.jpg");
    EXPECT_TRUE(isValidName(name));
    EXPECT_EQ(owningTransaction(name), "abcde_1-2");
    EXPECT_EQ(owningTransaction("solo.jpg"), std::nullopt);
    EXPECT_EQ(owningTransaction("a-b.jpg"), std::nullopt);
}

TEST(ReceiptNames, OnlySafeJpegNamesBecomePaths) {
    // Each input fails for a different reason: a parent step, a doubled dot, a slash, a non-jpg
    // extension, a space, the empty string, or a percent escape.
    for (const char* bad : {"../x.jpg", "a..b.jpg", "a/b.jpg", "a.png", "a b.jpg", "", "%2e.jpg"})
        EXPECT_FALSE(isValidName(bad)) << bad;
    EXPECT_EQ(nameOfReference("receipt:t1-a-b.jpg"), "t1-a-b.jpg");
    // The reference prefix does not make a name valid: the part after it must pass the same name
    // check.
    EXPECT_EQ(nameOfReference("receipt:../../oxbel.db.jpg"), std::nullopt);
    // An inline image is not a file reference, so it yields no name.
    EXPECT_EQ(nameOfReference("data:image/jpeg;base64,AA=="), std::nullopt);
    EXPECT_EQ(nameOfReference(""), std::nullopt);
}

// The orphan list is a JSON array of objects whose "n" member holds a name.
TEST(OrphanList, ReadingDropsWhatIsNotANameAndWritingKeepsEachNameOnce) {
    testing::FakePreferences preferences;
    preferences.values[std::string(kOrphansKey)] = R"([{"n":"a-1-2.jpg"},{"x":1},{"n":5},{"n":"../b.jpg"},{"n":"c-1-2.jpg"}])";
    // Entries without "n", with a non-string "n", or with an invalid name are skipped, and the
    // order of the rest is kept.
    EXPECT_EQ(readOrphans(preferences), (std::vector<std::string>{"a-1-2.jpg", "c-1-2.jpg"}));
    markOrphan(preferences, "receipt:a-1-2.jpg");
    markOrphan(preferences, "data:image/jpeg;base64,AA==");
    // The mark rewrote the stored text with only the valid entries. The name already listed was
    // not added again, and the inline image reference added nothing.
    EXPECT_EQ(preferences.values[std::string(kOrphansKey)], R"([{"n":"a-1-2.jpg"},{"n":"c-1-2.jpg"}])");
    preferences.values[std::string(kOrphansKey)] = "not json";
    // Text that does not parse reads as an empty list rather than failing.
    EXPECT_TRUE(readOrphans(preferences).empty());
}

// One row of the sweep decision table: whether the orphan is referenced by the live ledger, by an
// undo snapshot, and whether a redo step exists.
struct SweepCase {
    const char* what;
    bool live, restorable, redo;
    const char* expected;  // deleted, held or dropped
};

TEST(Sweep, EachOrphanIsDeletedHeldOrDroppedByWhatStillRefersToIt) {
    const SweepCase cases[] = {
        {"nothing refers to it", false, false, false, "deleted"},
        {"an undo snapshot refers to it", false, true, false, "held"},
        {"live, and redo could take it away again", true, false, true, "held"},
        {"live and no redo: in use again", true, false, false, "dropped"},
    };
    for (const SweepCase& c : cases) {
        const std::string name = "t-1-2.jpg";
        // Both reference sets start empty and only the ones this case needs are filled in.
        SweepInput input{{name}, {}, {}, c.redo};
        if (c.live) input.live.insert(name);
        if (c.restorable) input.restorable.insert(name);
        std::vector<std::string> removed;
        // The first callback is the barrier, which succeeds here. The second removes one file and
        // records its name, so the test can count real deletions.
        const SweepOutcome out = sweepOrphans(input, {[] { return success(); }, [&](const std::string& n) {
                                                          removed.push_back(n);
                                                          return success();
                                                      }});
        // At most one orphan goes in, so whichever outcome list is non-empty names the decision.
        const std::string got = !out.deleted.empty() ? "deleted" : !out.held.empty() ? "held" : "dropped";
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(removed.size(), got == "deleted" ? 1u : 0u) << c.what;
    }
}

// When the barrier fails, the remove callback must never run, and every orphan stays listed in
// input order.
TEST(Sweep, AFailedBarrierDeletesNothingAndKeepsEveryOrphan) {
    bool deleted = false;
    const SweepOutcome out = sweepOrphans({{"a-1-2.jpg", "b-1-2.jpg"}, {}, {}, false},
                                          {[] { return failure("disk I/O error"); }, [&](const std::string&) {
                                               deleted = true;
                                               return success();
                                           }});
    EXPECT_FALSE(deleted);
    EXPECT_EQ(out.remaining(), (std::vector<std::string>{"a-1-2.jpg", "b-1-2.jpg"}));
}

// b is held by an undo snapshot, and a's removal fails. remaining() lists the held names first,
// then the names whose removal failed.
TEST(Sweep, AFileThatWillNotGoStaysListedAfterTheHeldOnes) {
    const SweepOutcome out = sweepOrphans({{"a-1-2.jpg", "b-1-2.jpg"}, {}, {"b-1-2.jpg"}, false},
                                          {[] { return success(); },
                                           [](const std::string&) { return failure("busy"); }});
    EXPECT_EQ(out.remaining(), (std::vector<std::string>{"b-1-2.jpg", "a-1-2.jpg"}));
}

// A ledger of rows that each refer to one receipt.
ledger::Collection<ledger::Transaction> rowsWithReceipts(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::vector<ledger::TxPtr> list;
    for (const auto& [id, name] : rows) {
        json::Value record = json::Object{{"id", id}, {"date", "2025-01-01"}, {"type", "expense"}, {"amount", 5},
                                          {"receipt", name.empty() ? json::Value() : json::Value("receipt:" + name)}};
        list.push_back(ledger::makeTransaction(std::move(record)));
    }
    return ledger::makeCollection(std::move(list));
}

// Records every call so tests can check what was attempted, not just what succeeded.
struct FakeCloud {
    std::vector<CloudObject> objects;
    std::map<std::string, std::string> failUploads;  // name → reason
    std::vector<std::string> uploads;
    std::vector<std::vector<std::string>> removals;
    // Returns the list, upload and remove callbacks, all bound to this object, so it must outlive
    // the returned cloud.
    ReceiptCloud cloud() {
        return {[this] { return Result<std::vector<CloudObject>>(objects); },
                [this](const std::string& name, const std::string&) -> Status {
                    // Every attempt is recorded before the failure check, so a failed upload still
                    // counts as tried.
                    uploads.push_back(name);
                    if (auto it = failUploads.find(name); it != failUploads.end()) return failure(it->second);
                    // A successful upload is appended to the objects, so a later list shows it as
                    // already in the cloud.
                    objects.push_back({name, 1});
                    return success();
                },
                [this](const std::vector<std::string>& names) {
                    // Each removal call is kept as one batch, so tests can check that removals
                    // were grouped.
                    removals.push_back(names);
                    return success();
                }};
    }
};

// Reports no file as present locally.
const LocalPresence nowhere = [](const std::string&) { return false; };

// Uploads run in row order and stop at a quota failure. The untried names are simply left for the
// next run.
TEST(Reconcile, AQuotaFailureOnTheThirdOfFiveUploadsLeavesTheLastTwoForNextTime) {
    const auto rows = rowsWithReceipts({{"t1", "t1-a-1.jpg"}, {"t2", "t2-a-1.jpg"}, {"t3", "t3-a-1.jpg"},
                                        {"t4", "t4-a-1.jpg"}, {"t5", "t5-a-1.jpg"}});
    const LocalReader local = [](const std::string&) { return std::optional<std::string>("data:image/jpeg;base64,AA=="); };
    FakeCloud cloud;
    cloud.failUploads["t3-a-1.jpg"] = kQuota;
    auto first = reconcileReceipts({rows, {}, {}}, cloud.cloud(), local, nowhere);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->uploaded, (std::vector<std::string>{"t1-a-1.jpg", "t2-a-1.jpg"}));
    ASSERT_EQ(first->failed.size(), 1u);
    EXPECT_EQ(first->failed[0].name, "t3-a-1.jpg");
    EXPECT_EQ(first->failed[0].reason, "quota");
    // Three attempts were made: two successes and the quota failure. t4 and t5 were never tried.
    EXPECT_EQ(cloud.uploads.size(), 3u) << "nothing is tried after a full bucket";

    cloud.failUploads.clear();
    // t1 and t2 are now listed in the cloud, so the second run uploads only t3 through t5.
    auto second = reconcileReceipts({rows, {}, {}}, cloud.cloud(), local, nowhere);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->uploaded, (std::vector<std::string>{"t3-a-1.jpg", "t4-a-1.jpg", "t5-a-1.jpg"}));
    EXPECT_TRUE(second->failed.empty());
}

// Live rows hold t1 and t2. undo-a-1.jpg is restorable, and gone6 is listed among the ids whose
// files are kept. That leaves old and gone8 as the only removals, sent in one batch. The name with
// a percent escape is not valid, so it is never removed.
TEST(Reconcile, RemovesOnlyCopiesNothingCanBringBackInOneCall) {
    const auto rows = rowsWithReceipts({{"t1", "t1-a-1.jpg"}, {"t2", "t2-a-1.jpg"}});
    FakeCloud cloud;
    cloud.objects = {{"t1-a-1.jpg", 1}, {"t2-a-1.jpg", 1}, {"old-a-1.jpg", 1}, {"undo-a-1.jpg", 1},
                     {"gone6-a-1.jpg", 1}, {"gone8-a-1.jpg", 1}, {"..%2f-a-1.jpg", 1}};
    const LocalReader none = [](const std::string&) { return std::optional<std::string>(); };
    auto done = reconcileReceipts({rows, {"undo-a-1.jpg"}, {"gone6"}}, cloud.cloud(), none, nowhere);
    ASSERT_TRUE(done);
    ASSERT_EQ(cloud.removals.size(), 1u);
    EXPECT_EQ(cloud.removals[0], (std::vector<std::string>{"old-a-1.jpg", "gone8-a-1.jpg"}));
    EXPECT_TRUE(done->uploaded.empty());
    // No local copy exists for the live receipts, but the cloud has them, so they are reported
    // rather than flagged missing.
    EXPECT_EQ(done->onlyInCloud, (std::vector<std::string>{"t1-a-1.jpg", "t2-a-1.jpg"})) << "for the caller to bring down";

    // The fourth input member set to false turns removal off entirely.
    auto kept = reconcileReceipts({rows, {}, {}, false}, cloud.cloud(), none, nowhere);
    ASSERT_TRUE(kept);
    EXPECT_EQ(cloud.removals.size(), 1u) << "told not to, nothing is removed";
}

// A live receipt with no local file and no cloud copy is reported as missing, and no upload is
// tried.
TEST(Reconcile, AMissingLocalFileIsReportedNotUploaded) {
    FakeCloud cloud;
    auto done = reconcileReceipts({rowsWithReceipts({{"t1", "t1-a-1.jpg"}}), {}, {}}, cloud.cloud(),
                                  [](const std::string&) { return std::optional<std::string>(); }, nowhere);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->missingLocal, std::vector<std::string>{"t1-a-1.jpg"});
    EXPECT_TRUE(cloud.uploads.empty());
}

// An empty result gives no line. Failure reasons are listed once each, in first-seen order. An
// empty reason adds no parenthesis. Copies found only in the cloud do not produce a line on their
// own.
TEST(Reconcile, TheSummaryLineNamesEachCountAndEachReasonOnce) {
    struct Row { Reconciled done; std::optional<std::string> line; };
    const Row rows[] = {
        {{}, std::nullopt},
        {{{"a", "b"}, {}, {}, {}, {}}, "Receipts · 2 uploaded."},
        {{{"a"}, {"c"}, {"d"}, {}, {}}, "Receipts · 1 uploaded, 1 removed, 1 with no local file."},
        {{{}, {}, {}, {{"a", "quota"}, {"b", "quota"}, {"c", "network"}}, {}}, "Receipts · 3 failed (quota, network)."},
        {{{}, {}, {}, {{"a", ""}}, {}}, "Receipts · 1 failed."},
        {{{}, {}, {}, {}, {"only-in-cloud"}}, std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(reconcileSummary(row.done), row.line);
}

// The owner sweeps after its saves.
ledger::LedgerPtr withRows(const ledger::LedgerPtr& doc, ledger::Collection<ledger::Transaction> rows) {
    auto next = std::make_shared<ledger::LedgerData>(*doc);
    next->transactions = std::move(rows);
    return next;
}

TEST(OwnerSweep, AReceiptMovedOntoAMergedRowSurvivesTheSweep) {
    OwnerRig rig;
    rig.owner.load();
    rig.owner.setState([](const ledger::LedgerPtr& doc) {
        return withRows(doc, rowsWithReceipts({{"hand", "hand-a-1.jpg"}, {"bank", ""}}));
    });
    // The merge: the bank's row takes the receipt, the hand-entered row goes.
    rig.owner.setState([&rig](const ledger::LedgerPtr& doc) {
        auto next = ledger::mapped(doc->transactions, [](const ledger::TxPtr& tx) {
            return tx->id == "bank" ? ledger::with(tx, "receipt", json::Value("receipt:hand-a-1.jpg")) : tx;
        });
        // The removed row's receipt is marked only if the merged ledger no longer refers to it.
        // The bank row now holds it, so nothing is marked.
        auto merged = transactions::deleteTransaction(withRows(doc, next), "hand", "2025-01-02T00:00:00.000Z");
        markRemovedRowReceipt(rig.preferences, *merged, "receipt:hand-a-1.jpg");
        return merged;
    });
    // With no undo history left, the sweep decides on live references alone.
    rig.owner.clearUndo();
    EXPECT_TRUE(rig.files.deletedReceipts.empty());
    EXPECT_TRUE(readOrphans(rig.preferences).empty());

    // Marked anyway (an older path), the sweep finds it live and drops it instead of the file.
    markOrphan(rig.preferences, "receipt:hand-a-1.jpg");
    // The mark is now live with no redo, so the sweep drops it from the list and keeps the file.
    rig.owner.clearUndo();
    EXPECT_TRUE(rig.files.deletedReceipts.empty());
    EXPECT_TRUE(readOrphans(rig.preferences).empty());
}

TEST(OwnerSweep, ADeletedRowsFileGoesOnlyOnceTheUndoHistoryLetsItGoAndTheBarrierHolds) {
    OwnerRig rig;
    rig.owner.load();
    rig.owner.setState([](const ledger::LedgerPtr& doc) { return withRows(doc, rowsWithReceipts({{"t1", "t1-a-1.jpg"}})); });
    // Marking is checked against the ledger as it will look after the delete, before that delete
    // is applied.
    markRemovedRowReceipt(rig.preferences, *transactions::deleteTransaction(rig.owner.state(), "t1", "x"),
                          "receipt:t1-a-1.jpg");
    // The snapshot taken before the delete still holds the row, so the receipt is restorable and
    // the sweep holds it.
    rig.owner.pushUndo("Delete", rig.owner.state()->transactions);
    rig.owner.setState([](const ledger::LedgerPtr& doc) {
        return transactions::deleteTransaction(doc, "t1", "2025-01-02T00:00:00.000Z");
    });
    EXPECT_TRUE(rig.files.deletedReceipts.empty()) << "undo can still bring the row back";

    // A failed flush makes the sweep's barrier fail, so the orphan stays listed for the next
    // sweep.
    rig.files.failFlush = true;
    rig.owner.clearUndo();
    EXPECT_TRUE(rig.files.deletedReceipts.empty()) << "a failed barrier deletes nothing";
    EXPECT_EQ(readOrphans(rig.preferences), std::vector<std::string>{"t1-a-1.jpg"});

    rig.files.failFlush = false;
    rig.owner.clearUndo();
    EXPECT_EQ(rig.files.deletedReceipts, std::vector<std::string>{"t1-a-1.jpg"});
    EXPECT_TRUE(readOrphans(rig.preferences).empty());
}

}  // namespace
}  // namespace oxbel::receipts

namespace oxbel::receipts {
namespace {

// At load, an inline image in a row is saved as a file with its exact data, and the row is pointed
// at the new name. A row that already refers to a file is left alone.
TEST(OwnerLoad, AnImageHeldWholeInARowIsStoredAsAFileAtLoad) {
    testing::OwnerRig rig;
    rig.store.putRecord("transactions", "old1", R"({"id":"old1","date":"2024-07-01","type":"expense","amount":3,"receipt":"data:image/jpeg;base64,/9j/AA=="})");
    rig.store.putRecord("transactions", "old2", R"({"id":"old2","date":"2024-07-02","type":"expense","amount":4,"receipt":"receipt:old2-a-1.jpg"})");
    rig.owner.load();
    ASSERT_EQ(rig.files.savedReceipts.size(), 1u);
    EXPECT_EQ(rig.files.savedReceipts[0].second, "data:image/jpeg;base64,/9j/AA==");
    const ledger::TxPtr row = ledger::findTransaction(*rig.owner.state(), "old1");
    EXPECT_EQ(row->receipt, "receipt:" + rig.files.savedReceipts[0].first);
    EXPECT_EQ(ledger::findTransaction(*rig.owner.state(), "old2")->receipt, "receipt:old2-a-1.jpg");
}

}  // namespace
}  // namespace oxbel::receipts
