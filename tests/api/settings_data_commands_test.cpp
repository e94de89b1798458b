/*
 * Drives the settings and data commands through a table built by makeCommandTable over a temporary
 * data folder. Each check compares either the JSON text a reply stringifies to or the error text
 * of a failed reply. The Sections fixture injects an address opener that records every address it
 * is given and fails mail links, so opening documents can be checked without launching anything.
 * Several tests follow a change with owner_undo or a repeated call, which shows that one table
 * keeps its state between calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "api/commands.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::api {
namespace {

// Flattens a Reply to one string so each expectation is a single compare. Success becomes its JSON
// text and failure becomes "error: " plus the message. The arguments default to an empty object.
std::string call(const CommandTable& table, std::string_view name, std::string_view args = "{}") {
    Reply reply = table.invokeText(name, args);
    return reply ? json::stringify(*reply) : "error: " + reply.error();
}

// Dereferences the parse result without a check, so it is only used on replies the test already
// expects to be JSON.
json::Value parsed(const std::string& text) { return *json::parse(text).value; }

// A table over a fresh data directory whose opener records what it was asked to open.
struct Sections {
    testing::TempFolder data;
    testing::TempHome home;
    // Every address handed to the opener, in call order, including the ones it then reports as
    // failing.
    std::vector<std::string> opened;
    // Declared after data and opened, so both exist before context() reads data.path() and
    // captures this; members are initialised in declaration order.
    CommandTable table = makeCommandTable(context());

    Context context() {
        Context c{data.path()};
        // The opener records the address before deciding the outcome. That is why a failed mail
        // link still shows up in opened.
        c.openAddress = [this](const std::string& address) {
            opened.push_back(address);
            return address.starts_with("mailto:") ? failure("no mail program is set up") : success();
        };
        return c;
    }
};

TEST(SettingsDataCommands, RemovingARetiredConnectionIsOneUndoStep) {
    // Sections is built fresh here, so the data folder starts empty before db_write stores the raw
    // connections.
    Sections s;
    // Written before the owner loads, as an older version left it.
    ASSERT_EQ(call(s.table, "db_write", R"({"patch": "{\"settings\":{\"apiConnections\":\"[{\\\"id\\\":\\\"t1\\\",\\\"type\\\":\\\"tigertrade\\\",\\\"label\\\":\\\"Tiger\\\"},{\\\"id\\\":\\\"u1\\\",\\\"type\\\":\\\"upbank\\\",\\\"label\\\":\\\"Up\\\",\\\"lastSync\\\":null}]\"}}"})"),
              "null");
    // The view splits the stored connections into retired ones and live feeds: one of each here,
    // and t1 is the retired one.
    json::Value view = parsed(call(s.table, "settings_connections_view"));
    ASSERT_EQ(view["retired"].asArray().size(), 1u);
    EXPECT_EQ(view["feeds"].asArray().size(), 1u);

    view = parsed(call(s.table, "connection_remove", R"({"id":"t1"})"));
    EXPECT_EQ(view["retired"].asArray().size(), 0u);
    EXPECT_EQ(view["feeds"].asArray().size(), 1u);
    // Removing an id that is already gone is refused with a message rather than passing as a
    // no-op.
    EXPECT_EQ(call(s.table, "connection_remove", R"({"id":"t1"})"), "error: That connection is no longer there.");

    // The undo toast names the step, and one undo brings the removed connection back into the
    // retired list.
    EXPECT_EQ(parsed(call(s.table, "owner_undo"))["toast"].asString(), "Undone: Remove connection");
    EXPECT_EQ(parsed(call(s.table, "settings_connections_view"))["retired"].asArray().size(), 1u);
}

TEST(SettingsDataCommands, DocumentsOpenByIdAndFailuresSayWhy) {
    Sections s;
    // "null" is how a successful reply with no value stringifies.
    EXPECT_EQ(call(s.table, "open_document", R"({"id":"terms"})"), "null");
    EXPECT_EQ(call(s.table, "open_document", R"({"id":"contact"})"),
              "error: Could not open the page: no mail program is set up");
    // An id that is no known document is refused before it reaches the opener. So only two
    // addresses are recorded, not three.
    EXPECT_EQ(call(s.table, "open_document", R"({"id":"https://elsewhere.example"})"),
              "error: Could not open the page: there is no page called https://elsewhere.example");
    ASSERT_EQ(s.opened.size(), 2u);
    EXPECT_TRUE(s.opened[0].ends_with("/terms")) << s.opened[0];
    EXPECT_TRUE(s.opened[1].starts_with("mailto:")) << s.opened[1];

    // A Context made from the data path alone has no opener. Opening then fails with its own
    // message instead of calling anything.
    const CommandTable noOpener = makeCommandTable({s.data.path()});
    EXPECT_EQ(call(noOpener, "open_document", R"({"id":"terms"})"), "error: Could not open the page: nothing here can open it");
}

TEST(SettingsDataCommands, WidgetLayoutResetForgetsOnlyTheSavedOrders) {
    Sections s;
    // Two widget order keys and one unrelated preference are set, so the reset can be seen to
    // clear only the order keys.
    call(s.table, "pref_set", R"({"key":"oxbel_order_row_metrics","value":"[\"b\",\"a\"]"})");
    call(s.table, "pref_set", R"({"key":"oxbel_order_row_accounts","value":"[]"})");
    call(s.table, "pref_set", R"({"key":"oxbel_theme","value":"dark"})");
    EXPECT_EQ(call(s.table, "widget_layout_reset"),
              R"("Widgets put back in their original order. Reopen Overview to see it.")");
    EXPECT_EQ(call(s.table, "pref_get", R"({"key":"oxbel_order_row_metrics"})"), "null");
    EXPECT_EQ(call(s.table, "pref_get", R"({"key":"oxbel_theme"})"), R"("dark")");
    // A second reset finds no saved orders and says so instead of repeating the success text.
    EXPECT_EQ(call(s.table, "widget_layout_reset"), R"("Nothing to reset. The widgets are in their original order.")");
}

TEST(SettingsDataCommands, TheDailyBackupIsListedAndRestoredByItsDateOnly) {
    Sections s;
    // Even a fresh data folder reports one daily backup and a "Backed up today." status.
    const json::Value data = parsed(call(s.table, "settings_data_view"));
    EXPECT_EQ(data["status"]["text"].asString(), "Backed up today.");
    EXPECT_NE(data["stats"]["line"].asString().find(" records · "), std::string::npos);
    ASSERT_EQ(data["backups"].asArray().size(), 1u);
    const std::string date(data["backups"].asArray()[0]["date"].asString());
    EXPECT_TRUE(call(s.table, "backup_restore_daily", R"({"date":")" + date + R"("})").starts_with(R"({"hydrated":true)"));
    // These cover a relative path, a date that does not exist on the calendar, and a well-formed
    // date with no backup. All three fail with the same file-read prefix.
    for (const char* bad : {"../oxbel", "2025-02-30", "2001-01-01"})
        EXPECT_TRUE(call(s.table, "backup_restore_daily", std::string(R"({"date":")") + bad + R"("})")
                        .starts_with("error: Could not read file: "))
            << bad;
}

TEST(SettingsDataCommands, TheDateFormatIsStoredAndAnUnknownOneReadsAsTheDefault) {
    Sections s;
    EXPECT_EQ(parsed(call(s.table, "date_format_set", R"({"format":"slash"})"))["dateFormat"].asString(), "slash");
    EXPECT_EQ(call(s.table, "pref_get", R"({"key":"oxbel_date_format"})"), R"("slash")");
    // An unknown format is not refused. The reply reads back as iso.
    EXPECT_EQ(parsed(call(s.table, "date_format_set", R"({"format":"nonsense"})"))["dateFormat"].asString(), "iso");
}

}  // namespace
}  // namespace oxbel::api
