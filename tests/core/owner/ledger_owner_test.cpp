/*
 * Drives LedgerOwner end to end over OwnerRig's fakes: loading, saves as patches, daily backups
 * and counting their failures, undo and redo, restoring and exporting JSON, cloud merges, the
 * receipt guard and clearing the device. Most tests load fillStore's installation, act through
 * setState or the owner's other calls, and then check both the owner's state in memory and what
 * reached the fake store. Several then load a new rig over the written rows and settings to see
 * what the next start would show.
 */
#include "core/owner/ledger_owner.hpp"

#include <gtest/gtest.h>

#include "core/ledger/defaults.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/example_rows.hpp"
#include "core/records/collections.hpp"
#include "core/records/document_json.hpp"
#include "tests/core/owner/fakes.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::owner {
namespace {

using ledger::LedgerData;
using ledger::LedgerPtr;
using testing::OwnerRig;

// The store of an existing installation: two accounts, three transactions, settings at version 5.
void fillStore(testing::FakeStore& store) {
    store.putRecord("accounts", "A", R"({"id":"A","name":"Main","short":"CBA","updatedAt":"2024-01-01T00:00:00.000Z"})");
    store.putRecord("accounts", "B", R"({"id":"B","name":"Saver","short":"ING","updatedAt":"2024-01-01T00:00:00.000Z"})");
    store.putRecord("transactions", "t1", R"({"id":"t1","date":"2024-07-01","type":"expense","amount":10,"account":"A","description":"Coffee","receipt":"receipt:t1-a.jpg","updatedAt":"2024-07-01T00:00:00.000Z"})");
    // t2 and t3 are the two legs of one transfer: the same pair id, date and amount, sent from A
    // and received into B.
    store.putRecord("transactions", "t2", R"({"id":"t2","date":"2024-07-02","type":"sent","amount":50,"account":"A","transferPairId":"tp_t2_t3","updatedAt":"2024-07-01T00:00:00.000Z"})");
    store.putRecord("transactions", "t3", R"({"id":"t3","date":"2024-07-02","type":"received","amount":50,"account":"B","transferPairId":"tp_t2_t3","updatedAt":"2024-07-01T00:00:00.000Z"})");
    // Each setting is stored as its JSON text under its key, which is how FakeStore::read hands it
    // back.
    json::Value defaults = ledger::defaultSettings();
    for (const auto& [key, value] : defaults.asObject())
        store.settings[key.str()] = json::stringify(value);
}

// Copies the ledger and replaces only the matching transaction. The others stay as the same
// pointers, and the save patches only t1's row.
LedgerPtr withAmount(const LedgerPtr& doc, std::string_view id, double amount) {
    auto next = std::make_shared<LedgerData>(*doc);
    next->transactions = ledger::mapped(doc->transactions, [&](const ledger::TxPtr& tx) {
        return tx->id == id ? ledger::with(tx, "amount", amount) : tx;
    });
    return next;
}

// Returns nullptr when no live transaction has the id.
const ledger::Transaction* findTx(const LedgerPtr& doc, std::string_view id) {
    for (const auto& tx : ledger::items(doc->transactions))
        if (tx->id == id) return tx.get();
    return nullptr;
}

// Each key is "collection id", the same form the store's row keys take in these tests.
std::vector<std::string> upsertKeys(const ports::Patch& patch) {
    std::vector<std::string> keys;
    for (const auto& row : patch.upserts) keys.push_back(row.collection + " " + row.id);
    return keys;
}

TEST(LedgerOwner, AFirstStartCreatesTheStartingLedgerAndSavesIt) {
    OwnerRig rig;
    rig.owner.load();
    ASSERT_TRUE(rig.owner.hydrated());
    EXPECT_EQ(rig.owner.state()->accounts->size(), 5u);
    // A first start has an empty store, so the starting ledger with its five accounts is built and
    // written in one patch.
    ASSERT_EQ(rig.store.writes, 1) << "hydration saves the new ledger";
    EXPECT_EQ(rig.store.patches[0].upserts.size(), 5u);
    EXPECT_EQ(rig.store.settings.at("schemaVersion"), "5");
    ASSERT_EQ(rig.files.backups.size(), 1u) << "the first save of the day writes the backup";
    EXPECT_EQ(rig.preferences.values.at("oxbel_last_backup"), "2025-01-02");
}

// The stored rows already match what the load builds, so there is nothing to write.
TEST(LedgerOwner, ALoadThatChangesNothingWritesNothing) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    ASSERT_TRUE(rig.owner.hydrated());
    EXPECT_EQ(rig.store.writes, 0);
    EXPECT_EQ(rig.owner.state()->transactions->size(), 3u);
    EXPECT_EQ(findTx(rig.owner.state(), "t2")->transferPairId, "tp_t2_t3");
}

// After a failed read, every change is refused or ignored. setState and clearDeviceData return
// false and undo does nothing, so the unreadable file is never written, backed up or purged.
TEST(LedgerOwner, AStoreThatCannotBeReadIsNeverWritten) {
    OwnerRig rig;
    rig.store.failRead = true;
    rig.owner.load();
    EXPECT_FALSE(rig.owner.hydrated());
    EXPECT_EQ(rig.owner.loadError(), "file is not a database");
    EXPECT_EQ(rig.notices.lines, std::vector<std::string>{"Oxbel load failed: file is not a database"});
    EXPECT_FALSE(rig.owner.setState([](const LedgerPtr& d) { return d; }));
    rig.owner.undo();
    EXPECT_FALSE(rig.owner.clearDeviceData([](const LedgerPtr& d) { return d; }));
    EXPECT_EQ(rig.store.writes, 0);
    EXPECT_TRUE(rig.files.backups.empty());
    EXPECT_EQ(rig.files.purges, 0);
}

// The second update is computed from the result of the first. Both patches hold only t1, the store
// ends at 12, and updatedAt comes from the clock advanced by a second: 03:04:05.678 plus 1000 ms
// gives 03:04:06.678.
TEST(LedgerOwner, EachSaveIsComputedAfterThePreviousOne) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    rig.clock.ms += 1000;
    rig.owner.setState([](const LedgerPtr& d) { return withAmount(d, "t1", 11); });
    rig.owner.setState([](const LedgerPtr& d) { return withAmount(d, "t1", 12); });
    ASSERT_EQ(rig.store.writes, 2);
    EXPECT_EQ(upsertKeys(rig.store.patches[0]), std::vector<std::string>{"transactions t1"});
    EXPECT_EQ(upsertKeys(rig.store.patches[1]), std::vector<std::string>{"transactions t1"});
    EXPECT_NE(rig.store.rows.at("transactions t1").data.find("\"amount\":12"), std::string::npos);
    EXPECT_EQ(rig.store.rows.at("transactions t1").updatedAt, "2025-01-02T03:04:06.678Z");
}

// The load itself writes the day's backup, though it saves nothing.
TEST(LedgerOwner, AFailedSaveIsCarriedByTheNextOne) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    ASSERT_EQ(rig.files.backups.size(), 1u) << "the day's backup";
    rig.store.failingWrites = {1};
    rig.owner.setState([](const LedgerPtr& d) { return withAmount(d, "t1", 11); });
    EXPECT_EQ(rig.notices.toasts, std::vector<std::string>{std::string(kSaveFailed)});
    EXPECT_EQ(rig.notices.lines.back(), "Persist failed: disk I/O error");
    EXPECT_EQ(findTx(rig.owner.state(), "t1")->amount, 11) << "nothing in memory is lost";
    EXPECT_EQ(rig.files.backups.size(), 2u) << "a failed save writes the backup again";

    // The pair's legs change too: the pair check breaks the pair on both sides.
    rig.owner.setState([](const LedgerPtr& d) { return withAmount(d, "t2", 51); });
    // The failed write counts as write 1, so the next save is write 2. It carries t1 again along
    // with the t2 change, and with t3 as the other leg of the broken pair.
    ASSERT_EQ(rig.store.writes, 2);
    EXPECT_EQ(upsertKeys(rig.store.patches[1]),
              (std::vector<std::string>{"transactions t1", "transactions t2", "transactions t3"}));
    EXPECT_EQ(rig.files.backups.size(), 2u) << "a successful save on the same day writes none";
    EXPECT_EQ(findTx(rig.owner.state(), "t3")->type, "received");
    EXPECT_EQ(findTx(rig.owner.state(), "t3")->transferPairId, "");
}

TEST(LedgerOwner, DailyBackupsAreCountedWhenTheyFail) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.files.failBackups = true;
    // Each failed backup adds one to the count: one at load and one per save make 3. Only one
    // toast is raised in all.
    rig.owner.load();  // nothing to save, but the day's backup is due
    for (int amount : {11, 12}) rig.owner.setState([&](const LedgerPtr& d) { return withAmount(d, "t1", amount); });
    EXPECT_EQ(rig.preferences.values.at("oxbel_backup_fails"), "3");
    EXPECT_EQ(rig.notices.toasts, std::vector<std::string>{std::string(kBackupKeepsFailing)});
    EXPECT_EQ(rig.notices.lines[0], "Daily backup failed: No space left on device");

    // One successful backup clears the failure count and records the day, and a later save on the
    // same day writes no backup.
    rig.files.failBackups = false;
    rig.owner.setState([](const LedgerPtr& d) { return withAmount(d, "t1", 13); });
    EXPECT_EQ(rig.preferences.values.count("oxbel_backup_fails"), 0u);
    EXPECT_EQ(rig.preferences.values.at("oxbel_last_backup"), "2025-01-02");
    rig.owner.setState([](const LedgerPtr& d) { return withAmount(d, "t1", 14); });
    EXPECT_EQ(rig.files.backups.size(), 1u) << "one backup a day while saves succeed";
    auto backup = testing::jsonOf(rig.files.backups[0].second);
    EXPECT_EQ(backup["transactions"].asArray().size(), 3u);

    // On a new day, the backup is due and saved, but preferences cannot record it, so the toast
    // reports both failing.
    rig.preferences.failWrites = true;
    rig.clock.day = "2025-01-03";
    rig.owner.setState([](const LedgerPtr& d) { return withAmount(d, "t1", 15); });
    EXPECT_EQ(rig.notices.toasts.back(), kBackupAndStorageFailing);
}

// pushUndo takes a label and the transactions as they were before the step, and must come before
// the setState it can undo.
TEST(LedgerOwner, UndoOfADeleteBringsItBackAndRedoDeletesItAgain) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    EXPECT_FALSE(rig.owner.canUndo());
    EXPECT_EQ(rig.owner.undo(), std::nullopt) << "nothing to take back names no step";
    rig.owner.pushUndo("Delete “t1”", rig.owner.state()->transactions);
    rig.owner.setState([&](const LedgerPtr& d) {
        return ledger::deleteTransactions(d, {"t1"}, "2025-01-02T03:04:05.678Z");
    });
    EXPECT_EQ(findTx(rig.owner.state(), "t1"), nullptr);
    EXPECT_TRUE(rig.owner.canUndo());

    // Undo and redo stamp the rows they change with the current clock: 60 s later, t1 is
    // 03:05:05.678 after the undo and 03:06:05.678 after the redo. Undo also clears the tombstone
    // in memory and deletedAt in the store.
    rig.clock.ms += 60000;
    EXPECT_EQ(rig.owner.undo(), "Delete “t1”");
    const ledger::Transaction* back = findTx(rig.owner.state(), "t1");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->updatedAt, "2025-01-02T03:05:05.678Z");
    EXPECT_TRUE(rig.owner.state()->deleted->empty());
    EXPECT_EQ(rig.store.rows.at("transactions t1").deletedAt, std::nullopt) << "live again in the store";
    EXPECT_TRUE(rig.owner.canRedo());
    EXPECT_FALSE(rig.owner.canUndo());

    rig.clock.ms += 60000;
    // One step was undone, so one redo works and a second returns nullopt.
    EXPECT_EQ(rig.owner.redo(), "Delete “t1”") << "redo names the step it does again";
    EXPECT_EQ(rig.owner.redo(), std::nullopt);
    EXPECT_EQ(findTx(rig.owner.state(), "t1"), nullptr);
    ASSERT_EQ(rig.owner.state()->deleted->size(), 1u);
    EXPECT_EQ(rig.owner.state()->deleted->at(0).deletedAt, "2025-01-02T03:06:05.678Z");
    EXPECT_EQ(rig.store.rows.at("transactions t1").deletedAt, "2025-01-02T03:06:05.678Z");
    EXPECT_EQ(findTx(rig.owner.state(), "t2"), findTx(rig.owner.state(), "t2"));
    EXPECT_TRUE(rig.owner.canUndo());
}

// The third argument holds only the settings to restore. Undo puts back 25 and stamps
// settingsUpdatedAt with the clock, and redo returns 40.
TEST(LedgerOwner, UndoRestoresSettingsItWasGiven) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    rig.owner.pushUndo("Set goal", rig.owner.state()->transactions,
                       json::Value(json::Object{{"investGoalPct", 25}}));
    rig.owner.setState([](const LedgerPtr& d) {
        auto next = std::make_shared<LedgerData>(*d);
        next->settings = json::withMember(d->settings, "investGoalPct", 40);
        return LedgerPtr(next);
    });
    rig.clock.ms += 1000;
    rig.owner.undo();
    EXPECT_EQ(rig.owner.state()->settings["investGoalPct"].asNumber(), 25);
    EXPECT_EQ(rig.owner.state()->settings["settingsUpdatedAt"].asString(), "2025-01-02T03:04:06.678Z");
    rig.owner.redo();
    EXPECT_EQ(rig.owner.state()->settings["investGoalPct"].asNumber(), 40);
}

// The fourth argument is the accounts as they were. Undoing an added account removes it and leaves
// a tombstone both in memory and in the store, and redo brings the account back live and drops the
// tombstone.
TEST(LedgerOwner, UndoOfAnAddedAccountLeavesATombstoneAndRedoTakesItBack) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    const std::size_t before = ledger::items(rig.owner.state()->accounts).size();
    rig.owner.pushUndo("Add account “Jar”", rig.owner.state()->transactions, std::nullopt, rig.owner.state()->accounts);
    rig.owner.setState([](const LedgerPtr& d) {
        auto next = std::make_shared<LedgerData>(*d);
        auto accounts = ledger::items(d->accounts);
        accounts.push_back(ledger::makeAccount(json::Object{{"id", "jar"}, {"name", "Jar"}}));
        next->accounts = ledger::makeCollection(std::move(accounts));
        return LedgerPtr(next);
    });
    ASSERT_EQ(ledger::items(rig.owner.state()->accounts).size(), before + 1);

    rig.owner.undo();
    EXPECT_EQ(ledger::items(rig.owner.state()->accounts).size(), before);
    ASSERT_EQ(rig.owner.state()->deleted->size(), 1u) << "other devices learn the account went";
    EXPECT_EQ(rig.owner.state()->deleted->at(0).collection, "accounts");
    EXPECT_EQ(rig.owner.state()->deleted->at(0).id, "jar");
    EXPECT_TRUE(rig.store.rows.at("accounts jar").deletedAt.has_value());

    rig.owner.redo();
    EXPECT_EQ(ledger::items(rig.owner.state()->accounts).size(), before + 1);
    EXPECT_TRUE(rig.owner.state()->deleted->empty());
    EXPECT_FALSE(rig.store.rows.at("accounts jar").deletedAt.has_value());
}

// Each push holds one transaction, u0 to u30, and no setState runs between them. The history keeps
// 30 steps, so undoing all of them ends on the oldest kept snapshot, u1.
TEST(LedgerOwner, ThirtyOnePushesKeepTheLastThirty) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    for (int i = 0; i < 31; ++i)
        rig.owner.pushUndo("Edit", testing::txList({"u" + std::to_string(i) + " 2024-07-01 expense 1 A"}));
    int undone = 0;
    while (rig.owner.canUndo()) {
        rig.owner.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 30);
    ASSERT_EQ(rig.owner.state()->transactions->size(), 1u);
    EXPECT_EQ(rig.owner.state()->transactions->at(0)->id, "u1") << "the first push was dropped";
}

TEST(LedgerOwner, RestoringTheSameBackupTwiceAddsNothingTheSecondTime) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    // Rows to trace: X has A's name and short, so it is merged into A. Y is new and keeps its id,
    // and b3 names its account "Travel", which resolves to Y. b2 differs from t1 only by spaces
    // and case in its description, and b4 from b1 only by case.
    const char* backup = R"({
        "schemaVersion": 5,
        "accounts": [{"id":"X","name":"Main","short":"CBA"}, {"id":"Y","name":"Travel"}],
        "transactions": [
            {"id":"b1","date":"2024-08-01","type":"expense","amount":5,"account":"X","description":"Bus"},
            {"id":"b2","date":"2024-07-01","type":"expense","amount":10,"account":"X","description":" coffee "},
            {"id":"b3","date":"2024-08-02","type":"income","amount":7,"account":"Travel"},
            {"id":"b4","date":"2024-08-01","type":"expense","amount":5,"account":"X","description":"bus"}],
        "holdings": [{"id":"h1","ticker":"VAS"}],
        "merchants": {"bus co": "Bus", "coffee": "Cafe"},
        "apiConnections": [{"id":"c9","type":"up"}],
        "customProfiles": [{"name":"Personal"}],
        "_deleted": [{"collection":"loans","id":"L1","updatedAt":"2024-01-01T00:00:00.000Z"}]})";
    EXPECT_EQ(rig.owner.importJSON(backup), std::nullopt);
    const LedgerPtr& once = rig.owner.state();
    EXPECT_EQ(once->accounts->size(), 3u) << "Main matched, Travel added";
    std::vector<std::string> added;
    for (const auto& tx : ledger::items(once->transactions)) added.push_back(std::string(tx->id) + ":" + std::string(tx->account));
    EXPECT_EQ(added, (std::vector<std::string>{"t1:A", "t2:A", "t3:B", "b1:A", "b3:Y"}))
        << "b2 is t1 again (duplicate key), b4 is b1 again; X became A, Travel became Y";
    EXPECT_EQ(once->holdings->size(), 1u);
    EXPECT_EQ(json::stringify(once->settings["merchants"]), R"({"bus co":"Bus","coffee":"Cafe"})");
    EXPECT_EQ(json::stringify(once->settings["apiConnections"]), "[]") << "connections stay this device's";
    EXPECT_EQ(json::stringify(once->settings["customProfiles"]), R"([{"name":"Personal"}])");
    EXPECT_EQ(once->settings["schemaVersion"].asNumber(), 5);
    EXPECT_EQ(once->deleted->size(), 1u);
    // Rows added by the restore are stamped with the clock.
    EXPECT_EQ(findTx(once, "b1")->updatedAt, "2025-01-02T03:04:05.678Z");

    auto countsBefore = std::make_tuple(once->accounts->size(), once->transactions->size(),
                                        once->holdings->size(), once->deleted->size());
    // Restoring again finds every row already present, so the counts stay the same and the
    // transactions collection is the very same object.
    EXPECT_EQ(rig.owner.importJSON(backup), std::nullopt);
    const LedgerPtr& twice = rig.owner.state();
    EXPECT_EQ(std::make_tuple(twice->accounts->size(), twice->transactions->size(),
                              twice->holdings->size(), twice->deleted->size()),
              countsBefore);
    EXPECT_EQ(twice->transactions, once->transactions);
}

// A restore used to keep every tombstone of both copies, and a tombstone wins its key when the
// ledger is loaded: the row the user had just seen restored, or a live row the backup had once
// deleted, was gone after the next start.
TEST(LedgerOwner, WhatARestoreShowsIsWhatTheNextStartShows) {
    // Two cases: t1 is deleted here and comes back from a backup that holds it live, or t1 is live
    // here and the backup holds a tombstone for it. Either way, the restored ledger must show t1
    // both now and after a new rig loads the same store.
    const char* t1Alive = R"({"schemaVersion":5,"transactions":[
        {"id":"t1","date":"2024-07-01","type":"expense","amount":10,"account":"A","description":"Coffee"}]})";
    const char* t1Deleted = R"({"schemaVersion":5,"transactions":[],
        "_deleted":[{"collection":"transactions","id":"t1","updatedAt":"2024-09-01T00:00:00.000Z",
                     "deletedAt":"2024-09-01T00:00:00.000Z"}]})";
    struct Row {
        const char* name;
        bool deleteHereFirst;
        const char* backup;
    };
    const std::vector<Row> rows = {
        {"a row deleted here comes back from a backup holding it", true, t1Alive},
        {"a backup that deleted a row live here leaves it", false, t1Deleted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OwnerRig rig;
        fillStore(rig.store);
        rig.owner.load();
        if (row.deleteHereFirst) {
            ASSERT_TRUE(rig.owner.setState([&](const LedgerPtr& d) {
                return ledger::deleteTransactions(d, {"t1"}, "2024-10-01T00:00:00.000Z");
            }));
            ASSERT_EQ(findTx(rig.owner.state(), "t1"), nullptr);
        }

        ASSERT_EQ(rig.owner.importJSON(row.backup), std::nullopt);
        ASSERT_NE(findTx(rig.owner.state(), "t1"), nullptr);

        OwnerRig restarted;
        restarted.store.rows = rig.store.rows;
        restarted.store.settings = rig.store.settings;
        restarted.owner.load();
        ASSERT_TRUE(restarted.owner.hydrated());
        EXPECT_NE(findTx(restarted.owner.state(), "t1"), nullptr);
        EXPECT_EQ(restarted.owner.state()->transactions->size(), rig.owner.state()->transactions->size());
    }
}

// With the database removed or replaced while oxbel ran, the next save used to write only the
// changes since the last one into the new file: every other record was lost at the next start.
TEST(LedgerOwner, AfterItsFileWasReplacedTheNextSaveWritesTheWholeLedger) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    ASSERT_TRUE(rig.owner.setState([](const LedgerPtr& d) { return withAmount(d, "t1", 11); }));
    EXPECT_EQ(upsertKeys(rig.store.patches.back()), std::vector<std::string>{"transactions t1"});

    rig.store.rows.clear();  // a fresh file in place of the old one
    rig.store.settings.clear();
    rig.store.replaced = true;
    ASSERT_TRUE(rig.owner.setState([](const LedgerPtr& d) { return withAmount(d, "t2", 12); }));
    EXPECT_EQ(upsertKeys(rig.store.patches.back()),
              (std::vector<std::string>{"transactions t1", "transactions t2", "transactions t3", "accounts A",
                                        "accounts B"}));

    OwnerRig restarted;
    restarted.store.rows = rig.store.rows;
    restarted.store.settings = rig.store.settings;
    restarted.owner.load();
    ASSERT_TRUE(restarted.owner.hydrated());
    EXPECT_EQ(restarted.owner.state()->transactions->size(), 3u);
    EXPECT_EQ(restarted.owner.state()->accounts->size(), 2u);
    EXPECT_EQ(findTx(restarted.owner.state(), "t1")->amount, 11);
    EXPECT_EQ(restarted.store.writes, 0) << "what was written is the whole ledger, settings included";
}

// A backup without a transactions key and text that does not parse are both refused with a
// message, and the state pointer is unchanged.
TEST(LedgerOwner, ABackupIsRefusedWithTheReasonAndNothingChanges) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    LedgerPtr before = rig.owner.state();
    EXPECT_EQ(rig.owner.importJSON(R"({"accounts":[]})"),
              "That backup has no transactions in it, so it was not restored.");
    auto unreadable = rig.owner.importJSON("{\"transactions\": [");
    ASSERT_TRUE(unreadable);
    EXPECT_TRUE(unreadable->starts_with("Could not read file: ")) << *unreadable;
    EXPECT_EQ(rig.owner.state(), before);
}

// Export uses two-space indentation with transactions first, and reading it back gives the same
// three transactions and the same settings.
TEST(LedgerOwner, ExportWritesTheWholeLedgerIndented) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    std::string text = rig.owner.exportJSON();
    EXPECT_TRUE(text.starts_with("{\n  \"transactions\": [\n    {\n      \"id\": \"t1\"")) << text.substr(0, 80);
    auto again = records::documentFromJson(testing::jsonOf(text));
    EXPECT_EQ(again->transactions->size(), 3u);
    EXPECT_EQ(json::stringify(again->settings), json::stringify(rig.owner.state()->settings));
}

// The incoming copy deletes t1 with a tombstone and adds t9. t1's receipt is returned as orphaned.
// The first collection's counts give t9 as added, t1 as updated, and t2 and t3 as only local. The
// merge is saved in one write, with the remote deletedAt on t1's row.
TEST(LedgerOwner, ACloudMergeKeepsLocalEditsAndNamesOrphanedReceipts) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    auto incoming = records::documentFromJson(testing::jsonOf(R"({
        "transactions": [
            {"id":"t1","updatedAt":"2024-09-01T00:00:00.000Z","deletedAt":"2024-09-01T00:00:00.000Z"},
            {"id":"t9","date":"2024-09-02","type":"expense","amount":3,"account":"A","updatedAt":"2024-09-02T00:00:00.000Z"}],
        "accounts": [], "settingsUpdatedAt": "2020-01-01T00:00:00.000Z"})"));
    int writesBefore = rig.store.writes;
    CloudSyncOutcome outcome = rig.owner.applyCloudSync(records::MergeForm{incoming});
    EXPECT_EQ(outcome.orphanedReceipts, std::vector<std::string>{"receipt:t1-a.jpg"});
    EXPECT_EQ(outcome.counts[0], (records::MergeCounts{.added = 1, .updated = 1, .localOnly = 2}));
    EXPECT_TRUE(outcome.owesPush);
    EXPECT_EQ(findTx(rig.owner.state(), "t1"), nullptr);
    EXPECT_NE(findTx(rig.owner.state(), "t9"), nullptr);
    EXPECT_EQ(rig.owner.state()->deleted->size(), 1u);
    EXPECT_EQ(rig.store.writes, writesBefore + 1);
    EXPECT_EQ(rig.store.rows.at("transactions t1").deletedAt, "2024-09-01T00:00:00.000Z");
}

// Guard names are bare file names, without the "receipt:" prefix. t1's receipt is guarded because
// the pushed undo snapshot can still bring t1 back. Only t1 counts as recently deleted: its
// tombstone is a day old, and the one dated a month earlier is left out.
TEST(LedgerOwner, TheReceiptGuardCoversTheHistoryAndRecentDeletions) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    rig.owner.pushUndo("Delete", rig.owner.state()->transactions);
    rig.owner.setState([](const LedgerPtr& d) {
        auto next = ledger::deleteTransactions(d, {"t1"}, "2025-01-01T00:00:00.000Z");
        auto older = std::make_shared<LedgerData>(*next);
        auto tombs = *next->deleted;
        tombs.push_back({"transactions", "old", "", "2024-12-01T00:00:00.000Z"});
        older->deleted = std::make_shared<const std::vector<ledger::Tombstone>>(tombs);
        return LedgerPtr(older);
    });
    ReceiptGuard guard = rig.owner.receiptGuard();
    EXPECT_EQ(guard.names, std::set<std::string>{"t1-a.jpg"}) << "undo can still bring t1 back";
    EXPECT_EQ(guard.recentlyDeleted, std::set<std::string>{"t1"});
}

// The new ledger is saved first, so t1's row is gone from the store, and the receipts are purged
// afterwards. A failing purge makes the call return false.
TEST(LedgerOwner, ClearingTheDeviceSavesThenPurges) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.owner.load();
    EXPECT_TRUE(rig.owner.clearDeviceData([](const LedgerPtr& d) {
        auto next = std::make_shared<LedgerData>(*d);
        next->transactions = ledger::makeCollection<ledger::Transaction>({});
        return LedgerPtr(next);
    }));
    EXPECT_EQ(rig.files.purges, 1);
    EXPECT_EQ(rig.store.rows.count("transactions t1"), 0u);
    rig.files.failPurge = true;
    EXPECT_FALSE(rig.owner.clearDeviceData([](const LedgerPtr& d) { return d; }));
}

// A tour row left in the store is dropped at load from both memory and the store, and leaves no
// tombstone.
TEST(LedgerOwner, ExampleRowsLeftByATourGoAtLoadAndNeverReachABackup) {
    OwnerRig rig;
    fillStore(rig.store);
    rig.store.putRecord("transactions", "tour-16", R"({"id":"tour-16","date":"2024-07-03","type":"expense","amount":89,"account":"A","receipt":"data:image/png;base64,iVBORw0KGgo=","updatedAt":"2024-07-03T00:00:00.000Z"})");
    rig.owner.load();
    ASSERT_TRUE(rig.owner.hydrated());
    EXPECT_EQ(findTx(rig.owner.state(), "tour-16"), nullptr);
    EXPECT_FALSE(rig.store.rows.contains(rowKey("transactions", "tour-16"))) << "removed from the store too";
    EXPECT_TRUE(records::tombstonesOf(*rig.owner.state()).empty()) << "and no tombstone is left";

    // A tour running on a new day: the day's backup and the full backup leave its rows out.
    rig.clock.day = "2025-01-03";
    // withExampleRows adds tour rows on a new day, so this save writes the day's backup. Neither
    // that backup nor the export contains any "tour-" text, though both still hold t1.
    rig.owner.setState([](const LedgerPtr& d) { return ledger::withExampleRows(d, "2025-01-03"); });
    ASSERT_NE(findTx(rig.owner.state(), "tour-01"), nullptr);
    ASSERT_EQ(rig.files.backups.size(), 2u);
    for (const std::string& text : {rig.files.backups.back().second, rig.owner.exportJSON()}) {
        EXPECT_EQ(text.find("tour-"), std::string::npos);
        EXPECT_NE(text.find("\"t1\""), std::string::npos);
    }
}

}  // namespace
}  // namespace oxbel::owner
