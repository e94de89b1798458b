/*
 * Tests that adoptLegacyData copies a legacy folder next to the data directory into it. Copying
 * happens only when the legacy folder holds a database and the data directory has none. The legacy
 * folder is never changed, and a failed copy or move leaves the data directory as it was so the
 * next start retries. Each case also checks the one line that reportAdoption writes.
 */
#include "host/legacy_adoption.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // relative path → content

// Paths are relative and may contain subfolders, which writeText is relied on to create.
void writeFiles(const fs::path& root, const Files& files) {
    for (const auto& [path, content] : files) testing::writeText(root / path, content);
}

// The snapshot a folder holding exactly `files` would have.
std::map<std::string, std::string> snapshotOf(const Files& files) {
    // Building the expected tree on disk lets it be compared through the same snapshot function as
    // the real result.
    testing::TempFolder folder;
    writeFiles(folder.path(), files);
    return testing::snapshot(folder.path());
}

// Captures what reportAdoption writes, so tests can compare the exact report line, or its absence.
std::string reported(const AdoptionOutcome& outcome) {
    std::ostringstream err;
    reportAdoption(outcome, err);
    return err.str();
}

// The oxbel.db entry is what makes this tree count as an install worth adopting.
const Files kLegacyInstall = {
    {"oxbel.db", "legacy db"},
    {"logs/errors.log", "old line\n"},
    {"backups/oxbel-backup-2024-07-01.json", "{}"},
    {"receipts/r1.jpg", "jpeg bytes"},
};

// Both folders sit under one temporary parent, as siblings, which is how
// adoptLegacyData(layout.data) finds the legacy folder here; parent is declared first so the two
// paths can be built from it.
struct Layout {
    testing::TempFolder parent;
    fs::path legacy = parent / "com.mirel.oxbel";
    fs::path data = parent / "com.tarnwell.oxbel";
};

TEST(LegacyAdoption, CopiesOnceAndOnlyFromAnInstallWithADatabase) {
    struct Row {
        const char* name;
        Files legacy;
        Files data;
        const char* line;
        Files dataAfter;
    };
    // Per row: the legacy tree, the data tree before adoption, the expected report line (empty
    // when nothing is said), and the data tree after. A data directory that already has oxbel.db
    // blocks adoption without a report line.
    const std::vector<Row> rows = {
        {"whole legacy tree is copied", kLegacyInstall, {}, "oxbel: adopted data from com.mirel.oxbel\n",
         kLegacyInstall},
        {"same-named files are replaced, others kept", kLegacyInstall, {{"logs/errors.log", "new"}, {"mine.txt", "x"}},
         "oxbel: adopted data from com.mirel.oxbel\n",
         [] { Files f = kLegacyInstall; f["mine.txt"] = "x"; return f; }()},
        {"legacy without a database is ignored", {{"logs/errors.log", "old"}}, {}, "", {}},
        {"no legacy folder", {}, {}, "", {}},
        {"existing database is never overwritten", kLegacyInstall, {{"oxbel.db", "current"}}, "",
         {{"oxbel.db", "current"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Layout layout;
        writeFiles(layout.legacy, row.legacy);
        writeFiles(layout.data, row.data);
        // Taken before adoption so the test can show that adoption copies and never moves or
        // alters the legacy tree.
        const auto legacyBefore = testing::snapshot(layout.legacy);

        AdoptionOutcome outcome = adoptLegacyData(layout.data);

        EXPECT_EQ(reported(outcome), row.line);
        EXPECT_EQ(testing::snapshot(layout.data), snapshotOf(row.dataAfter));
        EXPECT_EQ(testing::snapshot(layout.legacy), legacyBefore);
    }
}

// After the first adoption the data directory has its own database, so later runs do nothing,
// whatever the legacy folder now holds.
TEST(LegacyAdoption, SecondRunCopiesNothingEvenWhenTheLegacyFolderChanged) {
    Layout layout;
    writeFiles(layout.legacy, kLegacyInstall);
    ASSERT_EQ(adoptLegacyData(layout.data).kind, AdoptionOutcome::Kind::Adopted);

    writeFiles(layout.legacy, {{"oxbel.db", "changed later"}, {"receipts/r2.jpg", "another"}});
    AdoptionOutcome again = adoptLegacyData(layout.data);

    EXPECT_EQ(again.kind, AdoptionOutcome::Kind::NothingToAdopt);
    EXPECT_EQ(testing::snapshot(layout.data), snapshotOf(kLegacyInstall));
}

// An adoption that stopped halfway used to keep the database it had copied, so it was never tried
// again and the write-ahead log or the receipts copied after it stayed behind.
TEST(LegacyAdoption, AFailedCopyLeavesTheDataDirectoryAsItWasAndIsRetried) {
    Layout layout;
    Files legacy = kLegacyInstall;
    // A write-ahead log file is added so that the retry must bring it across with the database.
    legacy["oxbel.db-wal"] = "log pages";
    writeFiles(layout.legacy, legacy);
    writeFiles(layout.data, {{"device-prefs.json", "{}"}});
    const fs::path unreadable = layout.legacy / "receipts" / "r0.jpg";
    ASSERT_EQ(mkfifo(unreadable.c_str(), 0644), 0);  // not a file: copying it fails

    AdoptionOutcome failed = adoptLegacyData(layout.data);

    ASSERT_EQ(failed.kind, AdoptionOutcome::Kind::Failed);
    EXPECT_EQ(reported(failed).rfind("oxbel: could not adopt com.mirel.oxbel: cannot copy ", 0), 0u) << reported(failed);
    // Even the database copied before the failure is gone; only the file that was there before
    // remains.
    EXPECT_EQ(testing::snapshot(layout.data), snapshotOf({{"device-prefs.json", "{}"}}));

    fs::remove(unreadable);
    // With the FIFO gone the retry succeeds and merges the legacy tree with the existing
    // device-prefs.json.
    EXPECT_EQ(adoptLegacyData(layout.data).kind, AdoptionOutcome::Kind::Adopted);
    Files adopted = legacy;
    adopted["device-prefs.json"] = "{}";
    EXPECT_EQ(testing::snapshot(layout.data), snapshotOf(adopted));
}

TEST(LegacyAdoption, AFailedMoveLeavesNoDatabaseSoTheNextStartTriesAgain) {
    Layout layout;
    writeFiles(layout.legacy, {{"oxbel.db", "db"}, {"notes.txt", "legacy notes"}});
    // A directory with the name of a legacy file makes the final move fail after copying has
    // worked.
    fs::create_directories(layout.data / "notes.txt");  // a folder where the file must go

    AdoptionOutcome outcome = adoptLegacyData(layout.data);

    ASSERT_EQ(outcome.kind, AdoptionOutcome::Kind::Failed);
    EXPECT_EQ(reported(outcome).rfind("oxbel: could not adopt com.mirel.oxbel: cannot move ", 0), 0u)
        << reported(outcome);
    EXPECT_TRUE(fs::is_directory(layout.data / "notes.txt"));
    EXPECT_FALSE(fs::exists(layout.data / "oxbel.db"));
    // No database and no .adopting entry are left behind, so the next start sees a data directory
    // that still needs adoption.
    EXPECT_FALSE(fs::exists(layout.data / ".adopting"));

    fs::remove(layout.data / "notes.txt");
    EXPECT_EQ(adoptLegacyData(layout.data).kind, AdoptionOutcome::Kind::Adopted);
    EXPECT_EQ(testing::readText(layout.data / "oxbel.db"), "db");
}

TEST(LegacyAdoption, UnresolvedDataDirectoryFailsWithItsError) {
    // An unresolved data directory is reported with its own error text after the usual prefix.
    AdoptionOutcome outcome = adoptLegacyData(Result<fs::path>::failure("no home folder: HOME is not set"));
    EXPECT_EQ(reported(outcome), "oxbel: could not adopt com.mirel.oxbel: no home folder: HOME is not set\n");
}

}  // namespace
}  // namespace oxbel::host
