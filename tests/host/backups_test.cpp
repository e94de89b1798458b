/*
 * Tests the dated backup store kept under a data folder's backups folder. saveBackup writes the
 * text to a file named after a YYYY-MM-DD date and refuses any other date before it touches the
 * disk. When a fifteenth dated backup arrives, the oldest is removed, and files that are not dated
 * backups are never counted or removed. backupDates lists the dated backups newest first, and
 * readBackup fetches one of them by its date.
 */
#include "host/backups.hpp"

#include <gtest/gtest.h>

#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

using testing::TempFolder;

// The 11-byte buffer holds the ten characters of "2024-01-NN" plus the terminator; day 3 gives
// "oxbel-backup-2024-01-03.json".
std::string backupName(int day) {
    char date[11];
    std::snprintf(date, sizeof date, "2024-01-%02d", day);
    return std::string("oxbel-backup-") + date + ".json";
}

TEST(Backups, InvalidDatesAreRefusedBeforeAnythingIsWritten) {
    // Each sample breaks the fixed date shape in a different way: missing zero padding, slashes, a
    // non-digit, a path climbing out of the folder, and an empty date.
    for (const char* date : {"2024-7-5", "2024/07/05", "2024-07-0x", "../../../x", ""}) {
        SCOPED_TRACE(date);
        TempFolder temp;
        auto saved = saveBackup(temp.path(), "{}", date);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), "invalid date");
        // The empty snapshot shows that not even the backups folder was created.
        EXPECT_TRUE(testing::snapshot(temp.path()).empty());
    }
}

TEST(Backups, FifteenthBackupRemovesTheOldestAndLeavesForeignFilesAlone) {
    TempFolder temp;
    for (int day = 1; day <= 14; ++day)
        testing::writeText(temp / "backups" / backupName(day), "day " + std::to_string(day));
    testing::writeText(temp / "backups" / "notes.txt", "mine");
    // This leftover carries a date older than any real backup, so counting it would let it take
    // the place of day 1 as the oldest.
    testing::writeText(temp / "backups" / "oxbel-backup-2024-01-00.json.part", "leftover");

    auto saved = saveBackup(temp.path(), "{\"day\":15}", "2024-01-15");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, temp / "backups" / backupName(15));
    EXPECT_EQ(testing::readText(*saved), "{\"day\":15}");

    auto files = testing::snapshot(temp / "backups");
    // Sixteen is the fourteen dated backups for days 2 to 15 plus the two foreign files.
    EXPECT_EQ(files.size(), 16u);
    EXPECT_FALSE(files.count(backupName(1)));
    EXPECT_TRUE(files.count(backupName(2)));
    EXPECT_EQ(files["notes.txt"], "mine");
    EXPECT_EQ(files["oxbel-backup-2024-01-00.json.part"], "leftover");
}

TEST(Backups, SameDateTwiceReplacesTheFileAndKeepsTheCount) {
    TempFolder temp;
    ASSERT_TRUE(saveBackup(temp.path(), "first", "2024-03-01"));
    ASSERT_TRUE(saveBackup(temp.path(), "second", "2024-03-01"));
    auto files = testing::snapshot(temp / "backups");
    ASSERT_EQ(files.size(), 1u);
    // A second save on the same date overwrites the first file rather than adding a new one.
    EXPECT_EQ(files["oxbel-backup-2024-03-01.json"], "second");
}

TEST(Backups, FailedWriteKeepsThePreviousBackupWhole) {
    TempFolder temp;
    ASSERT_TRUE(saveBackup(temp.path(), "the good one", "2024-03-01"));
    // A folder in the way of the temporary file makes the write fail, as a full disk would.
    std::filesystem::create_directories(temp / "backups" / "oxbel-backup-2024-03-01.json.part" / "x");

    auto saved = saveBackup(temp.path(), "never complete", "2024-03-01");
    ASSERT_FALSE(saved);
    // The error must name the backups folder, and the earlier file with the same date must keep
    // its old content.
    EXPECT_NE(saved.error().find("cannot create " + (temp / "backups").string()), std::string::npos)
        << saved.error();
    EXPECT_EQ(testing::readText(temp / "backups" / "oxbel-backup-2024-03-01.json"), "the good one");
}

TEST(Backups, ListedNewestFirstAndReadByDateOnly) {
    TempFolder temp;
    // A data folder with no backups folder yet gives an empty list, not an error.
    EXPECT_EQ(backupDates(temp.path()).value(), std::vector<std::string>{}) << "no folder yet";
    for (int day : {3, 12, 7}) testing::writeText(temp / "backups" / backupName(day), "day " + std::to_string(day));
    testing::writeText(temp / "backups" / "oxbel-backup-notes.json", "mine");
    testing::writeText(temp / "backups" / "oxbel-backup-2024-01-09.json.part", "leftover");
    // The files were written in the order 3, 12, 7, so this order comes from sorting. The notes
    // file and the .part leftover are left out because neither matches the dated name exactly.
    EXPECT_EQ(backupDates(temp.path()).value(), (std::vector<std::string>{"2024-01-12", "2024-01-07", "2024-01-03"}));
    EXPECT_EQ(readBackup(temp.path(), "2024-01-07").value(), "day 7");
    EXPECT_FALSE(readBackup(temp.path(), "2024-01-08"));
    // A non-date is refused with "invalid date" rather than reported as a missing backup like the
    // 8th.
    auto refused = readBackup(temp.path(), "notes");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "invalid date");
}

}  // namespace
}  // namespace oxbel::host
