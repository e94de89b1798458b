#include <gtest/gtest.h>


#include "api/commands.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::api {
namespace {

CommandTable prefsTable(const std::filesystem::path& dataDir) {
    CommandTable table;
    addPreferenceCommands(table, Context{dataDir});
    return table;
}

std::string call(const CommandTable& table, std::string_view name, std::string_view args) {
    Reply reply = table.invokeText(name, args);
    return reply ? json::stringify(*reply) : "error: " + reply.error();
}

TEST(PreferenceCommands, ReadWithADefaultAndKeepWritesAcrossStarts) {
    testing::TempFolder data;
    {
        CommandTable table = prefsTable(data.path());
        EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_theme","default":"light"})"), R"("light")");
        EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_theme"})"), "null");
        EXPECT_EQ(call(table, "pref_set", R"({"key":"oxbel_theme","value":"dark"})"), "null");
        EXPECT_EQ(call(table, "pref_set", R"({"key":"oxbel_glass","value":"1"})"), "null");
        EXPECT_EQ(call(table, "pref_set", R"({"key":"oxbel_glass","value":null})"), "null");
        EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_glass","default":"0"})"), R"("0")");
    }
    CommandTable restarted = prefsTable(data.path());
    EXPECT_EQ(call(restarted, "pref_get", R"({"key":"oxbel_theme","default":"light"})"), R"("dark")");
    EXPECT_EQ(call(restarted, "pref_get", R"({"key":"oxbel_glass"})"), "null");
}

TEST(PreferenceCommands, RefuseWhatIsNotAPreference) {
    testing::TempFolder data;
    CommandTable table = prefsTable(data.path());
    struct Row { const char* command; const char* args; const char* answer; };
    const Row rows[] = {
        {"pref_get", R"({"key":"theme"})", "error: invalid preference key"},
        {"pref_set", R"({"key":"oxbel_","value":"x"})", "error: invalid preference key"},
        {"pref_set", R"({"key":"oxbel_theme","value":3})", "error: argument value must be a text or null"},
        {"pref_get", R"({})", "error: missing argument: key"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        EXPECT_EQ(call(table, row.command, row.args), row.answer);
    }
}

TEST(PreferenceCommands, AWriteThatCannotReachTheDiskStillHoldsForTheSession) {
    testing::TempFolder data;
    testing::writeText(data.path() / "blocker", "a file where the data folder should be");
    CommandTable table = prefsTable(data.path() / "blocker");
    EXPECT_EQ(call(table, "pref_set", R"({"key":"oxbel_theme","value":"dark"})"), "null");
    EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_theme"})"), R"("dark")");
}

TEST(PreferenceCommands, AMalformedFileReadsAsNoPreferences) {
    testing::TempFolder data;
    testing::writeText(data.path() / "device-prefs.json", R"({"oxbel_theme": "dark")");
    CommandTable table = prefsTable(data.path());
    EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_theme","default":"light"})"), R"("light")");
}

}  // namespace
}  // namespace oxbel::api
