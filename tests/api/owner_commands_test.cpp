/*
 * Drives the owner commands (state, undo, redo, export and restore) through the full table that
 * makeCommandTable builds over a temporary data folder, with a temporary home folder for the
 * exported file. Each test turns every reply into one string through call, so an expectation
 * compares JSON text or an "error: " line. The first test covers a fresh ledger, its export and
 * each way a restore is refused or taken. The second covers the toasts that undo and redo answer.
 * The third covers a database that cannot be read, which every later command must leave byte for
 * byte as it was.
 */
#include <gtest/gtest.h>

#include "api/commands.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::api {
namespace {

// Gives the reply as its JSON text, or as "error: " followed by the error; args default to an
// empty object for commands that take none.
std::string call(const CommandTable& table, std::string_view name, std::string_view args = "{}") {
    Reply reply = table.invokeText(name, args);
    return reply ? json::stringify(*reply) : "error: " + reply.error();
}

TEST(OwnerCommands, StateUndoExportAndRestoreThroughTheTable) {
    testing::TempFolder data;
    testing::TempHome home;
    const CommandTable table = makeCommandTable({data.path()});
    // A fresh ledger loads at once and has no step to undo or redo.
    EXPECT_EQ(call(table, "owner_state"),
              R"({"hydrated":true,"loadError":null,"canUndo":false,"canRedo":false})");
    EXPECT_EQ(call(table, "db_is_empty"), "false") << "the new ledger was saved on load";
    EXPECT_NE(call(table, "pref_get", R"({"key":"oxbel_last_backup"})"), "null")
        << "the owner and the preference commands share one store";
    // With nothing to undo, undo still answers the state, with a null toast beside it.
    EXPECT_EQ(call(table, "owner_undo"),
              R"({"hydrated":true,"loadError":null,"canUndo":false,"canRedo":false,"toast":null})");

    // Export answers a JSON string naming where the backup went, and the file itself lands in the
    // home folder.
    std::string exported = call(table, "owner_export");
    EXPECT_TRUE(exported.starts_with("\"Oxbel data · oxbel.json saved to ")) << exported;
    std::string backup = testing::readText(home / "oxbel.json");
    // The backup is indented JSON, and an empty ledger's transactions come first as an empty
    // array.
    ASSERT_TRUE(backup.starts_with("{\n  \"transactions\": []")) << backup.substr(0, 60);

    struct Row {
        const char* name;
        const char* args;
        const char* reply;
    };
    // Only the start of each reply is compared: the "not JSON" error goes on past its colon, and a
    // taken restore answers the state.
    const Row rows[] = {
        {"no text", "{}", "error: missing argument: text"},
        {"text of the wrong kind", R"({"text":5})", "error: argument text must be a text"},
        {"not JSON", R"({"text":"{"})", "error: Could not read file: "},
        {"no transactions", R"({"text":"{\"accounts\":[]}"})",
         "error: That backup has no transactions in it, so it was not restored."},
        {"a backup", R"({"text":"{\"transactions\":[{\"id\":\"b1\",\"type\":\"expense\",\"amount\":5}]}"})",
         R"({"hydrated":true,"loadError":null,"canUndo":false,"canRedo":false})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The streamed message runs restore a second time only when the expectation has already
        // failed, so a passing row restores once.
        EXPECT_TRUE(call(table, "owner_restore", row.args).starts_with(row.reply))
            << call(table, "owner_restore", row.args);
    }
    std::string stored = call(table, "db_read");
    EXPECT_NE(stored.find("transactions"), std::string::npos);
    // The id is matched in its escaped form because db_read carries the stored records as JSON
    // text inside its reply.
    EXPECT_NE(stored.find(R"(\"id\":\"b1\")"), std::string::npos) << "the restore was saved";
}

// A restore leaves no undo entry, so after undoing the delete canUndo is false; a second redo with
// nothing left answers a null toast.
TEST(OwnerCommands, UndoAndRedoNameTheStepTheyTook) {
    testing::TempFolder data;
    testing::TempHome home;
    const CommandTable table = makeCommandTable({data.path()});
    call(table, "owner_restore",
         R"({"text":"{\"transactions\":[{\"id\":\"b1\",\"type\":\"expense\",\"amount\":5,\"description\":\"Coffee\"}]}"})");
    ASSERT_EQ(call(table, "transaction_delete", R"({"id":"b1"})"), R"({"toast":""})");
    EXPECT_EQ(call(table, "owner_undo"),
              R"({"hydrated":true,"loadError":null,"canUndo":false,"canRedo":true,"toast":"Undone: Delete “Coffee”"})");
    EXPECT_EQ(call(table, "owner_redo"),
              R"({"hydrated":true,"loadError":null,"canUndo":true,"canRedo":false,"toast":"Redone: Delete “Coffee”"})");
    EXPECT_EQ(call(table, "owner_redo"),
              R"({"hydrated":true,"loadError":null,"canUndo":true,"canRedo":false,"toast":null})");
}

TEST(OwnerCommands, ACorruptDatabaseIsLeftExactlyAsItWas) {
    testing::TempFolder data;
    // Puts 8192 filler bytes and some text where the database file goes, then snapshots the folder
    // before any command runs.
    testing::writeText(data / "oxbel.db", std::string(8192, '\x5a') + "not a database at all");
    auto before = testing::snapshot(data.path());
    const CommandTable table = makeCommandTable({data.path()});
    json::Value state = *json::parse(call(table, "owner_state")).value;
    EXPECT_FALSE(state["hydrated"].asBool());
    EXPECT_FALSE(state["loadError"].asString().empty());
    call(table, "owner_undo");
    call(table, "owner_restore", R"({"text":"{\"transactions\":[]}"})");
    // Undo, restore and export each run against the unread ledger; only export's failure is
    // checked, and the snapshot check then shows that none of the three wrote anything.
    EXPECT_TRUE(call(table, "owner_export").starts_with("error: Export failed"));
    EXPECT_EQ(testing::snapshot(data.path()), before) << "no byte written, no file added";
}

}  // namespace
}  // namespace oxbel::api
