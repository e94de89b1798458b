/*
 * Tests the preference commands on their own: prefsTable builds a table holding only those
 * commands over a data folder, so a second table over the same folder reads back only what the
 * first put on disk. The preference tests cover defaults, null as removal, keys and values that
 * are refused, a data folder that cannot be written and a file that cannot be parsed. The
 * appearance tests that follow use the same table and read each reply through look, checking that
 * stored choices are written back in the form they will later be read in.
 */
#include <gtest/gtest.h>


#include "api/commands.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::api {
namespace {

// Context is given only the data folder; the preference file lives inside it.
CommandTable prefsTable(const std::filesystem::path& dataDir) {
    CommandTable table;
    addPreferenceCommands(table, Context{dataDir});
    return table;
}

std::string call(const CommandTable& table, std::string_view name, std::string_view args) {
    Reply reply = table.invokeText(name, args);
    return reply ? json::stringify(*reply) : "error: " + reply.error();
}

// The braces end the first table before the second is built over the same folder, so the second
// can only see what reached the disk.
TEST(PreferenceCommands, ReadWithADefaultAndKeepWritesAcrossStarts) {
    testing::TempFolder data;
    {
        CommandTable table = prefsTable(data.path());
        // The default is answered only when the key has no value; without a default, a missing key
        // reads as null.
        EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_theme","default":"light"})"), R"("light")");
        EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_theme"})"), "null");
        EXPECT_EQ(call(table, "pref_set", R"({"key":"oxbel_theme","value":"dark"})"), "null");
        EXPECT_EQ(call(table, "pref_set", R"({"key":"oxbel_glass","value":"1"})"), "null");
        // Setting a key to null removes it, so the next read falls back to its default.
        EXPECT_EQ(call(table, "pref_set", R"({"key":"oxbel_glass","value":null})"), "null");
        EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_glass","default":"0"})"), R"("0")");
    }
    CommandTable restarted = prefsTable(data.path());
    EXPECT_EQ(call(restarted, "pref_get", R"({"key":"oxbel_theme","default":"light"})"), R"("dark")");
    // The removal of oxbel_glass reached the disk as well as the write of oxbel_theme.
    EXPECT_EQ(call(restarted, "pref_get", R"({"key":"oxbel_glass"})"), "null");
}

TEST(PreferenceCommands, RefuseWhatIsNotAPreference) {
    testing::TempFolder data;
    CommandTable table = prefsTable(data.path());
    struct Row { const char* command; const char* args; const char* answer; };
    // Keys need the oxbel_ prefix and something after it, values must be text or null, and a
    // missing key is named in the error.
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
    // The path given as the data folder is a file, so no write can reach the disk.
    CommandTable table = prefsTable(data.path() / "blocker");
    EXPECT_EQ(call(table, "pref_set", R"({"key":"oxbel_theme","value":"dark"})"), "null");
    // The failed write is still kept in memory, and this table reads it back for the rest of the
    // session.
    EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_theme"})"), R"("dark")");
}

TEST(PreferenceCommands, AMalformedFileReadsAsNoPreferences) {
    testing::TempFolder data;
    // The closing brace is missing, so the file cannot be parsed and the default is answered.
    testing::writeText(data.path() / "device-prefs.json", R"({"oxbel_theme": "dark")");
    CommandTable table = prefsTable(data.path());
    EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_theme","default":"light"})"), R"("light")");
}

}  // namespace
}  // namespace oxbel::api

namespace oxbel::api {
namespace {

// Flattens an appearance reply into "theme style [styleClass] accent hue"; the hue goes through
// stringify, so a number prints bare.
std::string look(const CommandTable& table, std::string_view name, std::string_view args = "{}") {
    Reply reply = table.invokeText(name, args);
    if (!reply) return "error: " + reply.error();
    const json::Value& v = *reply;
    return std::string(v["theme"].asString()) + " " + std::string(v["style"].asString()) + " [" +
           std::string(v["styleClass"].asString()) + "] " + std::string(v["accent"].asString()) + " " + json::stringify(v["accentHue"]);
}

// The old oxbel_glass key of "1" becomes oxbel_style "glass" and is removed; the hue 400 is out of
// range, so the accent falls back to blue, hue 250, and that value is written back.
TEST(AppearanceCommands, ApplyingTheStoredLookRetiresTheOlderGlassKey) {
    testing::TempFolder data;
    CommandTable table = prefsTable(data.path());
    call(table, "pref_set", R"({"key":"oxbel_glass","value":"1"})");
    call(table, "pref_set", R"({"key":"oxbel_accent","value":"h:400"})");
    EXPECT_EQ(look(table, "apply_stored_appearance"), "light glass [style-glass] blue 250");
    EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_style"})"), R"("glass")");
    EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_glass"})"), "null");
    EXPECT_EQ(call(table, "pref_get", R"({"key":"oxbel_accent"})"), R"("blue")");

    CommandTable restarted = prefsTable(data.path());
    // A restarted table gives the same look from the rewritten keys alone.
    EXPECT_EQ(look(restarted, "apply_stored_appearance"), "light glass [style-glass] blue 250");
}

TEST(AppearanceCommands, ChoicesAreStoredAsTheyWillReadBack) {
    testing::TempFolder data;
    CommandTable table = prefsTable(data.path());
    struct Row { const char* command; const char* args; const char* look; };
    // The rows run in order on one table, so each look includes every earlier choice. A hue of
    // -30.4 wraps and rounds to h:330 (-30.4 + 360 = 329.6), an unknown style or theme falls back
    // to default or light, h:999 falls back to blue, and the two refused rows change nothing.
    const Row rows[] = {
        {"set_theme", R"({"theme":"dark"})", "dark default [] blue 250"},
        {"set_style", R"({"style":"clay"})", "dark clay [style-clay] blue 250"},
        {"set_accent", R"({"accent":"coral"})", "dark clay [style-clay] coral 30"},
        {"set_accent_hue", R"({"hue":-30.4})", "dark clay [style-clay] h:330 330"},
        {"set_accent", R"({"accent":"h:359"})", "dark clay [style-clay] h:359 359"},
        {"set_style", R"({"style":"velvet"})", "dark default [] h:359 359"},
        {"set_accent", R"({"accent":"h:999"})", "dark default [] blue 250"},
        {"set_theme", R"({"theme":"sepia"})", "light default [] blue 250"},
        {"set_accent_hue", R"({"hue":"12"})", "error: argument hue must be a number"},
        {"set_style", R"({})", "error: missing argument: style"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " " + row.args);
        EXPECT_EQ(look(table, row.command, row.args), row.look);
    }
    Reply reply = table.invokeText("apply_stored_appearance", "{}");
    ASSERT_TRUE(reply);
    // apply_stored_appearance also lists the choices: five styles, and accents whose fourth label
    // is Amber.
    EXPECT_EQ((*reply)["styles"].asArray().size(), 5u);
    EXPECT_EQ((*reply)["accents"].asArray()[3]["label"].asString(), "Amber");
}

}  // namespace
}  // namespace oxbel::api
