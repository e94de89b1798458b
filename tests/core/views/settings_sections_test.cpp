/*
 * Tests the builders behind the settings screen: the backup status line and its tone, the store
 * size line and its stats parser, the data and appearance section views, the connections list and
 * removing one, and the legal document addresses. Builders that depend on the day take today's
 * date and the date format as arguments, so the expected text stays fixed. Table tests run one row
 * per case under SCOPED_TRACE, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/legal/documents.hpp"
#include "core/views/settings_appearance.hpp"
#include "core/views/settings_connections.hpp"
#include "core/views/settings_data.hpp"

namespace oxbel::views {
namespace {

// The rows show the order in which the line's cases apply. Outside the desktop app the muted
// message wins even with failures recorded. A readable failure count of 1 or more then gives a
// warning, worded in the singular for 1 and with the number otherwise. An unreadable count is
// ignored. Next, a missing or unreadable last-backup date gives the never-written warning. A
// readable date is told relative to today.
TEST(BackupStatus, EveryVariantOfTheLine) {
    struct Row {
        const char* name;
        bool desktop;
        std::optional<std::string> lastBackup;
        std::optional<std::string> failures;
        std::string text;
        std::string_view tone;
    };
    // Both failure rows end with the same advice, so it is appended to each instead of being
    // written out twice.
    const std::string advice = " Export a copy now, and check disk space and folder permissions.";
    // Relative dates count whole days before today. From the 27th of February to the 10th of March
    // is 1 + 10 = 11 days. Up to 30 days stays relative, and from 31 days the date is printed in
    // the chosen format. A date after today still reads as today.
    const std::vector<Row> rows = {
        {"not the desktop app", false, "2025-03-10", "4", "Automatic backups run in the desktop app only.", "muted"},
        {"one failure", true, "2025-03-10", "1", "The last automatic backup failed." + advice, "warning"},
        {"three failures", true, "2025-03-10", "3", "The last 3 automatic backups failed." + advice, "warning"},
        {"unreadable count", true, "2025-03-10", "many", "Backed up today.", "plain"},
        {"never backed up", true, std::nullopt, std::nullopt,
         "No automatic backup has been written yet. One is saved the next time your data changes.", "warning"},
        {"unreadable date", true, "last week", "0",
         "No automatic backup has been written yet. One is saved the next time your data changes.", "warning"},
        {"today", true, "2025-03-10", std::nullopt, "Backed up today.", "plain"},
        {"a clock set back", true, "2025-03-12", std::nullopt, "Backed up today.", "plain"},
        {"yesterday", true, "2025-03-09", std::nullopt, "Backed up yesterday.", "plain"},
        {"across a month end", true, "2025-02-27", std::nullopt, "Backed up 11 days ago.", "plain"},
        {"30 days ago", true, "2025-02-08", std::nullopt, "Backed up 30 days ago.", "plain"},
        {"31 days ago", true, "2025-02-07", std::nullopt, "Backed up on 7 Feb 2025.", "plain"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The argument fields are, in order, the desktop flag, last backup, failure count, today
        // and date format. Every row shares the same today and the day-month-year format.
        const StatusLine line = backupStatus({row.desktop, row.lastBackup, row.failures, "2025-03-10", "dmy"});
        EXPECT_EQ(line.text, row.text);
        EXPECT_EQ(line.tone, row.tone);
    }
    // The same 31-day-old date under ISO, showing that the absolute date follows the format
    // argument.
    EXPECT_EQ(backupStatus({true, "2025-02-07", std::nullopt, "2025-03-10", "iso"}).text, "Backed up on 2025-02-07.");
}

// megabytes divides by 1,048,576 and rounds to two places. 5242 bytes is 0.004999 MB and shows
// 0.00, 5243 is 0.0050002 and shows 0.01, and 12,949,873 is 12.34996 and shows 12.35.
TEST(StoreStatsLine, GroupsCountsAndShowsMegabytes) {
    EXPECT_EQ(megabytes(0), "0.00");
    EXPECT_EQ(megabytes(1048576), "1.00");
    EXPECT_EQ(megabytes(12949873), "12.35");
    EXPECT_EQ(megabytes(5242), "0.00");
    EXPECT_EQ(megabytes(5243), "0.01");
    // Stats fields are path, bytes, records and deleted count. A deleted count of zero leaves its
    // segment out, counts are grouped by thousands, and 440,320 bytes shows as 0.42 MB.
    EXPECT_EQ(storeStatsLine({"/d/oxbel.db", 440320, 1234567, 0}), "1,234,567 records · 0.42 MB");
    EXPECT_EQ(storeStatsLine({"/d/oxbel.db", 1048576, 12, 3456}), "12 records · 3,456 deleted · 1.00 MB");
}

// readStoreStats gives an empty result, not partial stats, for empty text, a non-object, a
// negative size or a missing path.
TEST(StoreStatsLine, ReadsDbStatsAndRefusesAnythingElse) {
    auto stats = readStoreStats(R"({"path": "/d/oxbel.db", "bytes": 4096, "records": 7, "tombstones": 1})");
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->path, "/d/oxbel.db");
    EXPECT_EQ(stats->bytes, 4096);
    EXPECT_EQ(stats->records, 7);
    EXPECT_EQ(stats->tombstones, 1);
    for (const char* text : {"", "[]", R"({"path": "/d", "bytes": -1, "records": 7, "tombstones": 0})",
                             R"({"bytes": 1, "records": 7, "tombstones": 0})"})
        EXPECT_FALSE(readStoreStats(text)) << text;
}

// With no stats the section's stats member is null. Each backup keeps its raw date and gets a
// label in the requested format, which is day first with slashes for the slash format.
TEST(DataSection, ListsTheBackupsInTheChosenFormatAndNoStatsWhenThereAreNone) {
    const std::vector<std::string> dates = {"2025-03-10", "2025-03-09"};
    const json::Value view = dataSectionJson({"Backed up today.", "plain"}, std::nullopt, dates, "slash");
    EXPECT_TRUE(view["stats"].isNull());
    ASSERT_EQ(view["backups"].asArray().size(), 2u);
    EXPECT_EQ(view["backups"].asArray()[0]["date"].asString(), "2025-03-10");
    EXPECT_EQ(view["backups"].asArray()[1]["label"].asString(), "09/03/2025");
}

// An unknown stored format falls back to ISO. Each format's example is today rendered in it,
// listed as ISO, day-month-year, month-day-year, then slash. The reset toast has one text when
// widgets were moved and another for a count of zero.
TEST(AppearanceSection, EveryFormatShowsTodayAndTheResetSaysWhatHappened) {
    const json::Value view = appearanceSectionJson("2025-07-05", "no-such-format");
    EXPECT_EQ(view["dateFormat"].asString(), "iso");
    std::vector<std::string> examples;
    for (const json::Value& format : view["dateFormats"].asArray()) examples.emplace_back(format["example"].asString());
    EXPECT_EQ(examples, (std::vector<std::string>{"2025-07-05", "5 Jul 2025", "Jul 5, 2025", "05/07/2025"}));
    EXPECT_EQ(widgetResetToast(2), "Widgets put back in their original order. Reopen Overview to see it.");
    EXPECT_EQ(widgetResetToast(0), "Nothing to reset. The widgets are in their original order.");
}

// Wraps a JSON array into a settings object under apiConnections and unwraps the parse result, so
// the fixture text must be valid JSON.
json::Value settingsWith(const char* connections) {
    return json::parse(std::string(R"({"apiConnections": )") + connections + "}").value.value();
}

// Connections split into feeds and retired types, each list in input order. A known type shows its
// display name, an unknown type keeps its raw text, and a missing type reads Unknown. A null last
// sync reads Never run, and an unparseable one is shown verbatim after the prefix. Retired rows
// add a note that their credentials are still stored.
TEST(ConnectionsSection, RetiredTypesAreListedApartAndUnknownTypesKeepTheirText) {
    const json::Value view = connectionsJson(settingsWith(R"([
        {"id": "c1", "type": "upbank", "label": "My Up", "lastSync": null},
        {"id": "c2", "type": "tigertrade", "label": "Tiger"},
        {"id": "c3", "type": "futurebank", "label": "Later", "lastSync": "not a time"},
        {"id": "c4", "type": "local", "label": "Labeller"},
        {"id": "c5", "label": "No type"}])"));
    ASSERT_EQ(view["feeds"].asArray().size(), 3u);
    EXPECT_EQ(view["feeds"].asArray()[0]["type"].asString(), "Up Bank");
    EXPECT_EQ(view["feeds"].asArray()[0]["lastRun"].asString(), "Never run");
    EXPECT_EQ(view["feeds"].asArray()[1]["type"].asString(), "futurebank");
    EXPECT_EQ(view["feeds"].asArray()[1]["lastRun"].asString(), "Last run: not a time");
    EXPECT_EQ(view["feeds"].asArray()[2]["type"].asString(), "Unknown");
    ASSERT_EQ(view["retired"].asArray().size(), 2u);
    EXPECT_EQ(view["retired"].asArray()[0]["detail"].asString(), "Tiger Trade · credentials still stored on this device");
    EXPECT_EQ(view["retired"].asArray()[1]["detail"].asString(), "Local AI model · credentials still stored on this device");
    EXPECT_TRUE(view["brokers"].asBool());
    EXPECT_TRUE(view["labellers"].asBool());

    // The brokers and labellers flags are set separately: a list holding a single labeller type
    // sets labellers but not brokers.
    const json::Value onlyLabeller = connectionsJson(settingsWith(R"([{"id": "c4", "type": "nemotron", "label": "N"}])"));
    EXPECT_FALSE(onlyLabeller["brokers"].asBool());
    EXPECT_TRUE(onlyLabeller["labellers"].asBool());
}

// The clock text itself is not pinned, only its shape: the prefix, the year, and no ISO T
// separator left in it.
TEST(ConnectionsSection, LastRunIsADateAndTime) {
    const json::Value view =
        connectionsJson(settingsWith(R"([{"id": "c1", "type": "upbank", "label": "Up", "lastSync": "2025-03-04T05:06:07.890Z"}])"));
    const std::string lastRun(view["feeds"].asArray()[0]["lastRun"].asString());
    EXPECT_TRUE(lastRun.starts_with("Last run: ")) << lastRun;
    EXPECT_NE(lastRun.find("2025"), std::string::npos) << lastRun;
    EXPECT_EQ(lastRun.find('T'), std::string::npos) << lastRun;
}

// withoutConnection returns settings without the matching id, keeping the other connections in
// order. It gives an empty result when no connection has that id, including for an empty id.
TEST(ConnectionsSection, RemovingTakesOutOnlyThatConnection) {
    const json::Value settings = settingsWith(R"([{"id": "a", "type": "moomoo"}, {"id": "b", "type": "upbank"}])");
    auto removed = withoutConnection(settings, "a");
    ASSERT_TRUE(removed);
    ASSERT_EQ((*removed)["apiConnections"].asArray().size(), 1u);
    EXPECT_EQ((*removed)["apiConnections"].asArray()[0]["id"].asString(), "b");
    EXPECT_FALSE(withoutConnection(settings, "zzz"));
    EXPECT_FALSE(withoutConnection(settings, ""));
}

// addressOf joins the site base and the document key without doubling the slash, and gives a
// mailto address for contact. It yields nothing for a key with path steps, a file base, or an
// email containing a space.
TEST(LegalDocuments, AddressesComeFromTheSiteAndOnlySafeOnesOpen) {
    const legal::Publisher publisher{"https://example.org/", "Example Pty Ltd", "help@example.org"};
    EXPECT_EQ(legal::addressOf(publisher, "privacy").value(), "https://example.org/privacy");
    EXPECT_EQ(legal::addressOf(publisher, "cdr").value(), "https://example.org/cdr");
    EXPECT_EQ(legal::addressOf(publisher, "contact").value(), "mailto:help@example.org");
    EXPECT_FALSE(legal::addressOf(publisher, "../etc/passwd"));
    EXPECT_FALSE(legal::addressOf({"file:///etc", "x", "y"}, "terms"));
    EXPECT_FALSE(legal::addressOf({"https://example.org", "x", "a b@example.org"}, "contact"));
    // isOpenableAddress accepts lowercase http and https addresses with a host and mailto with a
    // recipient. It refuses a bare scheme, other schemes, an uppercase scheme and an embedded
    // newline.
    for (const char* address : {"https://a.org", "http://a.org/x", "mailto:a@b.org"})
        EXPECT_TRUE(legal::isOpenableAddress(address)) << address;
    for (const char* address : {"", "https://", "mailto:", "javascript:alert(1)", "file:///etc/passwd",
                                "HTTPS://a.org", "https://a.org/\nx", "oxbel://app/"})
        EXPECT_FALSE(legal::isOpenableAddress(address)) << address;
}

}  // namespace
}  // namespace oxbel::views
