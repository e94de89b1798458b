/*
 * Runs the backup and restore commands headless against data folders inside one temporary folder.
 * fillLedger imports two statements and links the transfer, backup writes a JSON file, and restore
 * reads that file into another folder, whose reports must then match the first folder's. Files
 * that are not backups must fail with status 1 and leave the balances as they were. Wrong
 * arguments must give the usage with status 2.
 */
#include "app/backup_cli.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/commands_cli.hpp"
#include "tests/app/headless_run.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::app {
namespace {

using testing::readText;
using testing::Outcome;
using testing::TempFolder;
using testing::writeText;

class HeadlessBackup : public ::testing::Test {
protected:
    // Each data folder name is a subfolder of the same temporary folder, so two names give two
    // separate ledgers.
    Outcome run(std::vector<std::string> args, const std::string& dataDir) {
        return testing::runIn(folder_ / dataDir, std::move(args));
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // A ledger with an everyday account, spending in two categories and a transfer to savings.
    void fillLedger(const std::string& dataDir) {
        writeText(folder_ / "everyday.csv",
                  "Date,Description,Amount\n"
                  "2025-03-03,WOOLWORTHS 1234 SYDNEY,-54.20\n"
                  "2025-03-04,SHELL COLES EXPRESS,-71.05\n"
                  "2025-03-05,SALARY ACME PTY LTD,2500.00\n"
                  "2025-03-06,TRANSFER TO SAVINGS,-500.00\n");
        writeText(folder_ / "savings.csv", "Date,Description,Amount\n2025-03-06,TRANSFER FROM EVERYDAY,500.00\n");
        // ASSERT inside this void helper returns only from the helper, so a failed import does not
        // by itself stop the calling test.
        ASSERT_EQ(run({"import", "--account", "Everyday", path("everyday.csv")}, dataDir).status, 0);
        ASSERT_EQ(run({"import", "--account", "Savings", path("savings.csv")}, dataDir).status, 0);
        ASSERT_EQ(run({"link-transfers"}, dataDir).status, 0);
    }

    TempFolder folder_;
};

TEST_F(HeadlessBackup, ARestoredBackupGivesTheSameReportsInAnEmptyDirectory) {
    fillLedger("first");
    const Outcome backup = run({"backup", "--out", path("oxbel.json")}, "first");
    ASSERT_EQ(backup.status, 0) << backup.err;
    // Five transactions: four from the everyday statement and one from savings.
    EXPECT_EQ(backup.out, "wrote " + path("oxbel.json") + " (5 transactions)\n");

    const Outcome restore = run({"restore", path("oxbel.json")}, "second");
    ASSERT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(restore.out, "restored 5 transactions\n");
    for (const std::vector<std::string>& report :
         {std::vector<std::string>{"report", "categories"}, {"report", "balances"}, {"report", "flows"}}) {
        SCOPED_TRACE(::testing::PrintToString(report));
        const Outcome original = run(report, "first");
        const Outcome restored = run(report, "second");
        EXPECT_EQ(restored.out, original.out);
        EXPECT_NE(original.out.find('\n'), original.out.rfind('\n'));  // more than the header
    }
    // Restoring the same file again adds nothing, since its transactions are already present.
    EXPECT_EQ(run({"restore", path("oxbel.json")}, "second").out, "restored 0 transactions\n");
}

TEST_F(HeadlessBackup, AFileThatIsNotABackupIsRefusedWithThePagesMessageAndChangesNothing) {
    fillLedger("data");
    ASSERT_EQ(run({"backup", "--out", path("good.json")}, "data").status, 0);
    const std::string good = readText(folder_ / "good.json");
    struct Row {
        const char* name;
        std::string text;
        const char* message;
    };
    // Each row pairs file contents with the start of the message restore must give; the first cuts
    // a real backup in half, and the last is 200 << 20 = 209,715,200 copies of one byte.
    const std::vector<Row> rows = {
        {"truncated", good.substr(0, good.size() / 2), "Could not read file: "},
        {"not JSON", "Date,Description,Amount\n2025-03-03,COFFEE,-4.50\n", "Could not read file: "},
        {"no transactions", R"({"accounts": [], "schemaVersion": 5})",
         "That backup has no transactions in it, so it was not restored."},
        {"a list", "[1, 2, 3]", "That backup has no transactions in it, so it was not restored."},
        {"newer version", R"({"schemaVersion": 6, "transactions": []})",
         "That backup was written by a newer version of Oxbel, so it was not restored. Update Oxbel, then restore it "
         "again."},
        {"200 MB of junk", std::string(200u << 20, '\x9c'), "Could not read file: "},
    };
    // Balances are captured once and compared after every refused restore, to show that nothing
    // changed.
    const std::string before = run({"report", "balances"}, "data").out;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(folder_ / "bad.json", row.text);
        const Outcome r = run({"restore", path("bad.json")}, "data");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // rfind from position 0 can match only at the start, so this checks that err begins with
        // the prefix and the row's message.
        EXPECT_EQ(r.err.rfind(std::string("oxbel: ") + row.message, 0), 0u) << r.err;
        EXPECT_EQ(run({"report", "balances"}, "data").out, before);
    }
    EXPECT_EQ(run({"restore", path("missing.json")}, "data").status, 1);
}

TEST_F(HeadlessBackup, WrongArgumentsGiveTheUsageAndStatusTwo) {
    // An empty --out= value, an extra argument, a second file and --out given to restore are all
    // usage errors, and every case, restore's included, must print the backup usage line.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"backup"},
                                                 {"backup", "--out="},
                                                 {"backup", "--out", "a.json", "extra"},
                                                 {"restore"},
                                                 {"restore", "a.json", "b.json"},
                                                 {"restore", "--out", "a.json", "b.json"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome r = run(args, "data");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("oxbel backup [--data-dir DIR] --out FILE"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace oxbel::app
