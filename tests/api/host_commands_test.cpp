/*
 * Exercises the host commands through the full command table, built over a temporary data folder
 * and, for commands that write files, a temporary home. Tests check that all sixteen names are
 * registered and that argument errors come back as exact texts. They also check that store
 * commands answer JSON texts. Refused input must leave both folders equal to snapshots taken
 * beforehand.
 */
#include <gtest/gtest.h>

#include "api/commands.hpp"
#include "core/text/base64.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::api {
namespace {

using testing::TempFolder;

Reply call(const CommandTable& table, std::string_view name, const json::Value& args) {
    return table.invoke(name, args);
}

// Builds a JSON object argument from members, so each row can write its arguments inline.
json::Value args(std::initializer_list<json::Member> members) { return json::Value(json::Object(members)); }

TEST(HostCommands, AllSixteenAnswerWithCheckedArguments) {
    testing::TempHome home;
    TempFolder data;
    const CommandTable table = makeCommandTable({data.path()});
    for (const char* name : {"db_is_empty", "db_read", "db_write", "db_stats", "flush_db", "save_backup",
                             "save_receipt", "read_receipt", "delete_receipt", "purge_receipts", "log_error",
                             "export_error_log", "save_file", "share_file", "install_stamp", "greet"})
        EXPECT_TRUE(table.has(name)) << name;

    struct Row { const char* command; json::Value args; const char* error; };
    // Each row lacks an argument or gives the wrong kind. A null entry, as for log_error, is
    // reported the same way as a missing one.
    const Row rows[] = {
        {"db_write", args({}), "missing argument: patch"},
        {"db_write", args({{"patch", 1}}), "argument patch must be a text"},
        {"save_backup", args({{"content", "{}"}}), "missing argument: date"},
        {"save_backup", args({{"content", json::Value(json::Object{})}, {"date", "2024-01-01"}}),
         "argument content must be a text"},
        {"save_receipt", args({{"id", "r1"}}), "missing argument: data"},
        {"read_receipt", args({{"name", json::Value(json::Array{})}}), "argument name must be a text"},
        {"delete_receipt", args({}), "missing argument: name"},
        {"log_error", args({{"entry", nullptr}}), "missing argument: entry"},
        {"save_file", args({{"content", "x"}, {"filename", 3}}), "argument filename must be a text"},
        {"greet", args({}), "missing argument: name"},
        {"share_file", args({{"path", "/x"}, {"mime", "text/csv"}, {"title", "x"}}),
         "sharing a file is only implemented on Android"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command + std::string(" ") + json::stringify(row.args));
        Reply reply = call(table, row.command, row.args);
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error(), row.error);
    }
    // None of the refused calls may have created anything in the data folder.
    EXPECT_TRUE(testing::snapshot(data.path()).empty());

    Reply greeting = call(table, "greet", args({{"name", "Sam"}}));
    ASSERT_TRUE(greeting);
    EXPECT_NE(greeting->asString().find("Sam"), std::string::npos);
    Reply stamp = call(table, "install_stamp", args({}));
    ASSERT_TRUE(stamp);
    // Either answer is accepted, since the test does not set up a stamp beforehand.
    EXPECT_TRUE(stamp->isString() || stamp->isNull());
}

TEST(HostCommands, StoreCommandsAnswerJsonTexts) {
    TempFolder data;
    const CommandTable table = makeCommandTable({data.path()});
    EXPECT_EQ(*call(table, "db_is_empty", args({})), json::Value(true));
    // A patch upserts rows whose data is itself JSON text. db_write answers null on success.
    const char* patch = R"({"upserts":[{"collection":"accounts","id":"a1","data":"{\"id\":\"a1\"}"}]})";
    EXPECT_TRUE(call(table, "db_write", args({{"patch", patch}}))->isNull());
    EXPECT_EQ(*call(table, "db_is_empty", args({})), json::Value(false));

    Reply read = call(table, "db_read", args({}));
    ASSERT_TRUE(read->isString());
    // The stored row reads back with null updated_at and deleted_at, beside an empty settings
    // object.
    EXPECT_EQ(
        read->asString(),
        R"({"records":[{"collection":"accounts","id":"a1","data":"{\"id\":\"a1\"}","updated_at":null,"deleted_at":null}],"settings":{}})");
    Reply stats = call(table, "db_stats", args({}));
    ASSERT_TRUE(stats->isString());
    // db_stats is JSON text, and its records count here is the one row written.
    EXPECT_EQ((*json::parse(stats->asString()).value)["records"].asNumber(), 1);
    EXPECT_TRUE(call(table, "flush_db", args({}))->isNull());
}

TEST(HostCommands, BadInputGetsItsTextAndChangesNothing) {
    testing::TempHome home;
    TempFolder data;
    const CommandTable table = makeCommandTable({data.path()});
    const std::string image = text::encodeBase64("\xff\xd8 jpeg");
    // A record, a receipt, a backup and a log entry are written first, so the snapshots capture
    // files that a refused call could overwrite or remove.
    ASSERT_TRUE(call(table, "db_write",
                     args({{"patch", R"({"upserts":[{"collection":"a","id":"1","data":"{}"}]})"}})));
    ASSERT_TRUE(call(table, "save_receipt", args({{"id", "r1"}, {"data", image}})));
    ASSERT_TRUE(call(table, "save_backup", args({{"content", "{}"}, {"date", "2024-01-01"}})));
    ASSERT_TRUE(call(table, "log_error", args({{"entry", "{\"msg\":\"first\"}"}})));
    // Snapshots of both folders are taken after the seeding; every refusal below is judged against
    // them.
    const auto dataBefore = testing::snapshot(data.path());
    const auto homeBefore = testing::snapshot(home.root().path());

    struct Row { const char* name; const char* command; json::Value args; std::string error; };
    const Row rows[] = {
        {"patch not JSON", "db_write", args({{"patch", "not json"}}),
         "invalid patch: unexpected character at position 0"},
        {"row without data", "db_write",
         args({{"patch",
                R"({"upserts":[{"collection":"a","id":"2","data":"{}"},{"collection":"a","id":"3"}]})"}}),
         "invalid patch: upserts[1]: missing data"},
        {"receipt name with ..", "read_receipt", args({{"name", "../oxbel.db"}}), "invalid receipt name"},
        {"receipt id with ..", "save_receipt", args({{"id", "..r1"}, {"data", image}}),
         "invalid receipt name"},
        {"delete outside receipts", "delete_receipt", args({{"name", "../oxbel.db"}}),
         "invalid receipt name"},
        {"date with letters", "save_backup", args({{"content", "{}"}, {"date", "2024-ab-01"}}),
         "invalid date"},
        {"image not base64", "save_receipt", args({{"id", "r2"}, {"data", "data:image/jpeg;base64,@@@@"}}),
         "invalid base64: unexpected character at position 0"},
        {"different image, same name", "save_receipt",
         args({{"id", "r1"}, {"data", text::encodeBase64("other")}}),
         "receipt_conflict: a different image already has this name"},
        {"50 MB log entry", "log_error", args({{"entry", std::string(50 * 1000 * 1000, 'x')}}),
         "log entry too long: 50000000 bytes, at most 65536"},
        {"file name leaving the folder", "save_file", args({{"content", "x"}, {"filename", "../x.csv"}}),
         "invalid filename"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reply reply = call(table, row.command, row.args);
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error(), row.error);
    }
    // Both folders must match their snapshots exactly after all the refusals.
    EXPECT_EQ(testing::snapshot(data.path()), dataBefore);
    EXPECT_EQ(testing::snapshot(home.root().path()), homeBefore);
}

}  // namespace
}  // namespace oxbel::api
