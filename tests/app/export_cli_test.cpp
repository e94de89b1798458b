/*
 * Drives the headless `export` command through `runIn` against the data directory of a fresh
 * temporary folder, checking the file it writes, the line it prints and its exit status. Each test
 * first imports a two-row statement into "Everyday" with `importSample`, and the fixture's folder
 * holds both the data directory and every output file. Success answers 0, an empty selection 1,
 * and argument or date errors 2 with the usage text after the message.
 */
#include "app/commands_cli.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/app/headless_run.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::app {
namespace {

using testing::Outcome;
using testing::TempFolder;

class HeadlessExport : public ::testing::Test {
protected:
    Outcome run(std::vector<std::string> args) { return testing::runIn(folder_ / "data", std::move(args)); }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void importSample() {
        testing::writeText(folder_ / "s.csv",
                           "Date,Description,Amount\n01/08/2024,COLES 123,-45.10\n02/08/2024,Salary,2000\n");
        // An ASSERT inside this void helper returns only from the helper, so a failed import
        // reports here but the calling test still runs on.
        ASSERT_EQ(run({"import", "--account", "Everyday", path("s.csv")}).status, 0);
    }

    TempFolder folder_;
};

TEST_F(HeadlessExport, WritesWhatTheDialogSavesAndCountsTheRows) {
    importSample();
    // 01/07/2024 to 30/06/2025 takes in both imported rows (1 and 2 August 2024), which is why the
    // summary counts 2 rows.
    const Outcome csv = run({"export", "--report", "categories", "--format", "csv", "--from", "01/07/2024", "--to",
                             "30/06/2025", "--out", path("c.csv")});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "wrote " + path("c.csv") + " (2 rows)\n");
    EXPECT_NE(read("c.csv").find("\"From 01/07/2024 to 30/06/2025\""), std::string::npos);
    // The dates were given as dd/mm/yyyy, but the rows come out as yyyy-mm-dd; the salary, at
    // +2000, lands under Income.
    EXPECT_NE(read("c.csv").find("\"Transaction\",\"Income\",\"2024-08-02\",\"Salary\",\"Everyday\""), std::string::npos);

    // The `--name=value` form is accepted as well as a separate argument, and a named period
    // replaces the two dates.
    const Outcome pdf = run({"export", "--report=matrix", "--format=pdf", "--period=fy2024", "--out=" + path("m.pdf")});
    EXPECT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_TRUE(read("m.pdf").starts_with("%PDF-1.4\n"));
}

TEST_F(HeadlessExport, EmptySelectionAndBadDatesUseTheDialogsMessages) {
    importSample();
    // fy2020 names the year from July 2020, which holds none of the 2024 rows; the command ends
    // with status 1 and creates no file.
    const Outcome empty = run({"export", "--report", "year", "--format", "csv", "--period", "fy2020", "--out", path("e.csv")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "oxbel: No transactions in FY 2020-21.\n");
    EXPECT_FALSE(std::filesystem::exists(path("e.csv")));

    struct Case { std::vector<std::string> dates; const char* message; };
    const Case cases[] = {
        {{"--from", "31/02/2024", "--to", "01/01/2025"}, "oxbel: Enter the start date as dd/mm/yyyy.\n"},
        {{"--from", "01/02/2024"}, "oxbel: Enter the end date as dd/mm/yyyy.\n"},
        {{"--from", "01/02/2024", "--to", "01/01/2024"}, "oxbel: The end date is before the start date.\n"},
        {{"--period", "fy2024", "--from", "01/02/2024", "--to", "01/03/2024"},
         "oxbel: give either --period or --from and --to, not both\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same arguments, with its dates appended after `--out`.
        std::vector<std::string> args{"export", "--report", "transactions", "--format", "pdf", "--out", path("x.pdf")};
        args.insert(args.end(), c.dates.begin(), c.dates.end());
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.starts_with(c.message)) << r.err;
        EXPECT_NE(r.err.find("Usage:"), std::string::npos);
    }
    // An unknown report name and a missing `--out` are both argument errors.
    EXPECT_EQ(run({"export", "--report", "ledger", "--format", "csv", "--out", path("x.csv")}).status, 2);
    EXPECT_EQ(run({"export", "--report", "year", "--format", "csv"}).status, 2);
}

}  // namespace
}  // namespace oxbel::app
