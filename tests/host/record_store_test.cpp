/*
 * Tests RecordStore by building one store in a fresh TempFolder per test, turning patch texts into
 * patches with parsePatch, applying them with write, and reading results back through readAllText
 * and statsText as JSON. RawDatabase opens a second sqlite connection to the same oxbel.db, so
 * tests can inspect the schema, add a trigger or hold a write lock from outside the store. The
 * tests cover schema creation, emptiness, round-tripping of texts, the order of steps inside one
 * patch, parse errors, all-or-nothing writes, waiting for and timing out on another writer's lock,
 * a deleted database file, and checkpointing.
 */
#include "host/record_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "core/json/value.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

using testing::TempFolder;

// Reads the store's text back as JSON; every test that checks contents goes through db_read's text.
json::Value readAll(RecordStore& store) {
    // When the read fails, the test is marked failed and the text "null" is parsed instead, so the
    // helper still returns a Value to the caller.
    auto text = store.readAllText();
    EXPECT_TRUE(text) << text.error();
    auto parsed = json::parse(text ? *text : "null");
    EXPECT_TRUE(parsed) << parsed.error;
    return parsed ? *parsed.value : json::Value();
}

// Uses the same fallback as readAll: value_or gives a default Value when the stats text does not
// parse.
json::Value stats(RecordStore& store) {
    auto text = store.statsText();
    EXPECT_TRUE(text) << text.error();
    return json::parse(text ? *text : "null").value.value_or(json::Value());
}

// The ASSERTs return only from this helper, not from the calling test, so a failed parse or write
// marks the test failed and the test keeps running.
void write(RecordStore& store, std::string_view patchText) {
    auto patch = parsePatch(patchText);
    ASSERT_TRUE(patch) << patch.error();
    Status written = store.write(*patch);
    ASSERT_TRUE(written) << written.error();
}

// A second connection, as another program would open the file.
class RawDatabase {
public:
    // Opens its own sqlite3 handle, separate from the store's, and closes it in the destructor.
    // Locks taken and triggers created through it affect the store the way another connection's
    // would.
    explicit RawDatabase(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~RawDatabase() { sqlite3_close(db_); }
    // Returns an empty string on success, otherwise sqlite's message, or "?" when there is none.
    // Tests compare the result with "" to assert that a statement succeeded.
    std::string exec(const char* sql) {
        char* message = nullptr;
        std::string error;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) error = message ? message : "?";
        sqlite3_free(message);
        return error;
    }
    // Returns the first column of the first row as text. It returns an empty string when preparing
    // fails or the query yields no row.
    std::string firstText(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

// The "new/data" folders do not exist beforehand, so constructing the store must create the
// missing parent folders as well as the database file and its schema.
TEST(RecordStore, BrandNewDataDirectoryGetsTheSchemaAndIsEmpty) {
    TempFolder temp;
    RecordStore store(temp / "new" / "data");
    auto empty = store.isEmpty();
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_TRUE(*empty);

    RawDatabase raw(temp / "new" / "data" / "oxbel.db");
    EXPECT_EQ(raw.firstText("PRAGMA journal_mode"), "wal");
    // Lists user objects sorted by name, leaving out sqlite's own internal entries.
    EXPECT_EQ(raw.firstText("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                            "WHERE name NOT LIKE 'sqlite_%' ORDER BY name)"),
              "records,records_collection,settings");
}

// The last check shows the constructor has already created the file, yet stats still report zero
// bytes, zero records and zero tombstones.
TEST(RecordStore, NeverOpenedStoreReportsZeroBytesAndCounts) {
    TempFolder temp;
    RecordStore store(temp.path());
    json::Value s = stats(store);
    EXPECT_EQ(s["path"].asString(), (temp / "oxbel.db").string());
    EXPECT_EQ(s["bytes"].asNumber(), 0);
    EXPECT_EQ(s["records"].asNumber(), 0);
    EXPECT_EQ(s["tombstones"].asNumber(), 0);
    EXPECT_TRUE(std::filesystem::exists(temp / "oxbel.db"));
}

// Setting values are stored as opaque texts: the text "null" is kept and returned as a setting,
// not treated as absent. Settings come back in the order the patch gave them.
TEST(RecordStore, SettingsAloneMakeTheStoreNonEmpty) {
    TempFolder temp;
    RecordStore store(temp.path());
    write(store, R"({"settings":{"theme":"\"dark\"","missing":"null"}})");
    EXPECT_FALSE(*store.isEmpty());
    EXPECT_EQ(json::stringify(readAll(store)),
              R"({"records":[],"settings":{"theme":"\"dark\"","missing":"null"}})");
}

// Each pass gets its own folder, so each patch is tested alone on an empty store. The second patch
// writes only a row with deleted_at, and that tombstone alone is enough to count as content.
TEST(RecordStore, ARecordAloneOrATombstoneAloneMakesTheStoreNonEmpty) {
    for (const char* patch : {R"({"upserts":[{"collection":"accounts","id":"a1","data":"{}"}]})",
                              R"({"upserts":[{"collection":"accounts","id":"a1","data":"{}",)"
                              R"("deleted_at":"2026-01-01T00:00:00Z"}]})"}) {
        TempFolder temp;
        RecordStore store(temp.path());
        write(store, patch);
        EXPECT_FALSE(*store.isEmpty()) << patch;
    }
}

// "{}" parses to a patch with no upserts, deletes or settings, and writing it must leave the read
// text byte-for-byte unchanged.
TEST(RecordStore, EmptyPatchChangesNothing) {
    TempFolder temp;
    RecordStore store(temp.path());
    write(store, R"({"upserts":[{"collection":"accounts","id":"a1","data":"{}"}]})");
    const std::string before = *store.readAllText();
    write(store, "{}");
    EXPECT_EQ(*store.readAllText(), before);
}

TEST(RecordStore, ReadGivesBackEveryRowAndSettingAsWritten) {
    TempFolder temp;
    RecordStore store(temp.path());
    // Texts with quotes, escapes, a NUL and non-ASCII survive; unknown collections come back too.
    write(store, R"({
      "upserts":[
        {"collection":"transactions","id":"t1","data":"{\"id\":\"t1\",\"description\":\"Caf\u00e9 \\\"A\\\"\\n\"}","updated_at":"2024-05-01T09:30:00.000Z"},
        {"collection":"transactions","id":"t2","data":"{}","updated_at":"2024-05-02T09:30:00.000Z","deleted_at":"2024-05-02T09:30:00.000Z"},
        {"collection":"futureThings","id":"f1","data":"{\"x\":\"\u0000\"}"},
        {"collection":"accounts","id":"gone","data":"{}"}
      ],
      "deletes":[{"collection":"accounts","id":"gone"},{"collection":"accounts","id":"never-there"}],
      "settings":{"schemaVersion":"7","budget":"{\"cap\":10}","old":"1"},
      "settings_removed":["old","never-set"]})");

    json::Value all = readAll(store);
    std::map<std::string, std::string> rows;
    for (const json::Value& row : all["records"].asArray())
        rows[std::string(row["collection"].asString()) + "/" + std::string(row["id"].asString())] = json::stringify(row);
    // Four upserts minus "gone", which is deleted in the same patch, leave three rows. The delete
    // of "never-there" neither fails the write nor adds a row, and the tombstone t2 is still
    // returned by the read.
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(
        rows["transactions/t1"],
        R"({"collection":"transactions","id":"t1","data":"{\"id\":\"t1\",\"description\":\"Café \\\"A\\\"\\n\"}","updated_at":"2024-05-01T09:30:00.000Z","deleted_at":null})");
    EXPECT_EQ(
        rows["transactions/t2"],
        R"({"collection":"transactions","id":"t2","data":"{}","updated_at":"2024-05-02T09:30:00.000Z","deleted_at":"2024-05-02T09:30:00.000Z"})");
    // Members missing from the upsert, here updated_at and deleted_at, come back as JSON null.
    EXPECT_EQ(
        rows["futureThings/f1"],
        R"({"collection":"futureThings","id":"f1","data":"{\"x\":\"\u0000\"}","updated_at":null,"deleted_at":null})");
    // "old" is set and removed in the same patch, so it is gone, and removing "never-set" is
    // silently ignored.
    EXPECT_EQ(json::stringify(all["settings"]), R"({"schemaVersion":"7","budget":"{\"cap\":10}"})");
}

// Within one patch, deletes run after upserts and settings_removed runs after settings, so both
// the row l1 and the key k are gone and the store is empty again.
TEST(RecordStore, DeletesRunAfterUpsertsInOnePatch) {
    TempFolder temp;
    RecordStore store(temp.path());
    write(store, R"({"upserts":[{"collection":"loans","id":"l1","data":"{}"}],
                     "deletes":[{"collection":"loans","id":"l1"}],
                     "settings":{"k":"1"},"settings_removed":["k"]})");
    EXPECT_TRUE(*store.isEmpty());
}

// a1 is written with deleted_at and a2 without it, giving 1 record and 1 tombstone. Upserting a1
// again with deleted_at null clears the deletion, giving 2 records and 0 tombstones.
TEST(RecordStore, UpsertWithoutDeletionRevivesATombstone) {
    TempFolder temp;
    RecordStore store(temp.path());
    write(
        store,
        R"({"upserts":[{"collection":"accounts","id":"a1","data":"{}","deleted_at":"2024-01-01T00:00:00.000Z"},
                                {"collection":"accounts","id":"a2","data":"{}"}]})");
    EXPECT_EQ(stats(store)["records"].asNumber(), 1);
    EXPECT_EQ(stats(store)["tombstones"].asNumber(), 1);

    write(store,
          R"({"upserts":[{"collection":"accounts","id":"a1","data":"{\"id\":\"a1\"}","deleted_at":null}]})");
    EXPECT_EQ(stats(store)["records"].asNumber(), 2);
    EXPECT_EQ(stats(store)["tombstones"].asNumber(), 0);
    EXPECT_GT(stats(store)["bytes"].asNumber(), 0);
}

// Each error names the faulty member by path and index. For example, the second row's missing data
// is reported as upserts[1], and a setting's fault as settings.<key>.
TEST(RecordStore, MalformedPatchesAreRefusedWithTheirFault) {
    struct Row { const char* name; const char* patch; const char* error; };
    const Row rows[] = {
        {"not JSON", "{upserts", "invalid patch: expected a member name at position 1"},
        {"not an object", "[]", "invalid patch: not a JSON object"},
        {"upserts not an array", R"({"upserts":{}})", "invalid patch: upserts must be an array"},
        {"row not an object", R"({"upserts":["x"]})", "invalid patch: upserts[0] must be an object"},
        {"second row without data",
         R"({"upserts":[{"collection":"a","id":"1","data":"{}"},{"collection":"a","id":"2"}]})",
         "invalid patch: upserts[1]: missing data"},
        {"row without collection", R"({"upserts":[{"id":"1","data":"{}"}]})",
         "invalid patch: upserts[0]: missing collection"},
        {"data not a text", R"({"upserts":[{"collection":"a","id":"1","data":{}}]})",
         "invalid patch: upserts[0].data must be a text"},
        {"updated_at a number", R"({"upserts":[{"collection":"a","id":"1","data":"{}","updated_at":5}]})",
         "invalid patch: upserts[0].updated_at must be a text or null"},
        {"delete without id", R"({"deletes":[{"collection":"a"}]})", "invalid patch: deletes[0]: missing id"},
        {"setting not a text", R"({"settings":{"theme":1}})", "invalid patch: settings.theme must be a text"},
        {"settings an array", R"({"settings":[]})", "invalid patch: settings must be an object"},
        {"removed key not a text", R"({"settings_removed":["a",2]})",
         "invalid patch: settings_removed[1] must be a text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto patch = parsePatch(row.patch);
        ASSERT_FALSE(patch);
        EXPECT_EQ(patch.error(), row.error);
    }
}

// A null upserts or settings member parses as an empty list, and an unknown member such as
// "unknown" is ignored rather than refused.
TEST(RecordStore, AbsentOrNullMembersCountAsEmpty) {
    auto patch = parsePatch(R"({"upserts":null,"settings":null,"unknown":1,
                                "deletes":[{"collection":"a","id":"1"}]})");
    ASSERT_TRUE(patch) << patch.error();
    EXPECT_TRUE(patch->upserts.empty());
    EXPECT_TRUE(patch->settings.empty());
    EXPECT_EQ(patch->deletes.size(), 1u);
}

// The trigger, added through a second connection, aborts any insert of the setting key 'bad'. The
// failing patch also adds a row, deletes "kept" and changes s, and all of it must be rolled back
// so the text equals the earlier one. The next write then succeeds, so the failed transaction does
// not leave the store stuck.
TEST(RecordStore, FailureInsideThePatchStoresNothingOfIt) {
    TempFolder temp;
    RecordStore store(temp.path());
    write(store, R"({"upserts":[{"collection":"accounts","id":"kept","data":"{}"}],"settings":{"s":"1"}})");
    const std::string before = *store.readAllText();
    RawDatabase(temp / "oxbel.db")
        .exec("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'bad' "
              "BEGIN SELECT RAISE(ABORT, 'setting refused'); END");

    auto patch = parsePatch(R"({"upserts":[{"collection":"accounts","id":"new","data":"{}"}],
                               "deletes":[{"collection":"accounts","id":"kept"}],
                               "settings":{"s":"2","bad":"1"}})");
    Status written = store.write(*patch);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "setting refused");
    EXPECT_EQ(*store.readAllText(), before);

    write(store, R"({"settings":{"s":"3"}})");  // the store takes the next patch as usual
    EXPECT_EQ(readAll(store)["settings"]["s"].asString(), "3");
}

// With no wait at all, the window and a headless command on the same data directory failed each
// other's saves at once.
TEST(RecordStore, AnotherProgramsShortWriteIsWaitedFor) {
    TempFolder temp;
    RecordStore store(temp.path());
    write(store, R"({"settings":{"s":"1"}})");
    RawDatabase other(temp / "oxbel.db");
    // BEGIN IMMEDIATE takes the write lock at once, so store.write has to wait with its default
    // timeout until the finisher thread commits about 300 ms later. Afterwards both s = 2 and the
    // other connection's setting are present.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
    ASSERT_EQ(other.exec("INSERT INTO settings(key, value) VALUES ('other', '1')"), "");
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("COMMIT");
    });

    Status written = store.write(*parsePatch(R"({"settings":{"s":"2"}})"));
    finisher.join();
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(readAll(store)["settings"]["s"].asString(), "2");
    EXPECT_EQ(readAll(store)["settings"]["other"].asString(), "1");
}

TEST(RecordStore, LockedDatabaseFailsTheWriteAndKeepsTheStore) {
    TempFolder temp;
    // The wait is set to 50 ms and the other connection keeps its lock for the whole write, so the
    // write fails with sqlite's "database is locked". After the rollback the earlier value 1 is
    // still stored.
    RecordStore store(temp.path(), std::chrono::milliseconds(50));
    write(store, R"({"settings":{"s":"1"}})");
    RawDatabase other(temp / "oxbel.db");
    other.exec("BEGIN IMMEDIATE");

    Status written = store.write(*parsePatch(R"({"settings":{"s":"2"}})"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "database is locked");
    other.exec("ROLLBACK");
    EXPECT_EQ(readAll(store)["settings"]["s"].asString(), "1");
}

// Removing the database together with its -wal and -shm files must be noticed by
// replacedSinceLastUse. The next write then reopens a new file that holds only "second"; "first"
// is not carried into it, and the flag goes back to false.
TEST(RecordStore, ReplacedDatabaseFileIsReopenedNotWrittenBlind) {
    TempFolder temp;
    RecordStore store(temp.path());
    write(store, R"({"settings":{"first":"1"}})");
    for (const char* name : {"oxbel.db", "oxbel.db-wal", "oxbel.db-shm"})
        std::filesystem::remove(temp / name);

    EXPECT_TRUE(store.replacedSinceLastUse());

    write(store, R"({"settings":{"second":"2"}})");
    EXPECT_FALSE(store.replacedSinceLastUse());
    RawDatabase raw(temp / "oxbel.db");
    EXPECT_EQ(raw.firstText("SELECT group_concat(key) FROM settings"), "second");
}

TEST(RecordStore, CheckpointPutsEveryCommittedRowInTheMainFile) {
    TempFolder temp;
    RecordStore store(temp.path());
    write(store, R"({"upserts":[{"collection":"accounts","id":"a1","data":"{}"}]})");
    // The checkpoint moves committed pages from the log into oxbel.db, which is why a copy of the
    // main file alone can still read a1.
    ASSERT_TRUE(store.checkpoint());
    // The main file alone, without its log, holds the row.
    std::filesystem::create_directory(temp / "copy");
    std::filesystem::copy_file(temp / "oxbel.db", temp / "copy" / "oxbel.db");
    EXPECT_EQ(RawDatabase(temp / "copy" / "oxbel.db").firstText("SELECT id FROM records"), "a1");

    // compact must also leave the -wal file at zero bytes.
    ASSERT_TRUE(store.compact());
    EXPECT_EQ(std::filesystem::file_size(temp / "oxbel.db-wal"), 0u);
}

}  // namespace
}  // namespace oxbel::host
