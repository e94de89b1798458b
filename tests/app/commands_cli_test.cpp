/*
 * Exercises the headless commands end to end: argument parsing first, then runs against a data
 * folder that import statements, link transfers, file merchants by a key and print CSV reports.
 * Imports are checked for CSV, PDF, OFX, QFX and QIF content, for rows skipped when already
 * present, and for refused files storing nothing while the other files still import. The tax test
 * also builds the API command table directly on the same folder to restore a row without a
 * profile, which locks that year's tax reports.
 */
#include "app/commands_cli.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "api/commands.hpp"
#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/import/pdf_statement.hpp"
#include "core/import/statement_import.hpp"
#include "statement_pdf.hpp"
#include "tests/core/import/import_fixtures.hpp"
#include "tests/app/headless_run.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::app {
namespace {

using testing::Outcome;
using testing::TempFolder;
using testing::writeText;

class Headless : public ::testing::Test {
protected:
    // Every run uses the data subfolder of the temporary folder, so runs within one test share a
    // ledger; file writes a file beside it and returns its full path.
    Outcome run(std::vector<std::string> args) { return testing::runIn(folder_ / "data", std::move(args)); }
    std::string file(const std::string& name, const std::string& text) {
        writeText(folder_ / name, text);
        return (folder_ / name).string();
    }

    TempFolder folder_;
};

TEST(HeadlessArguments, ReadCommandsAndOptions) {
    using Kind = HeadlessCommand::Kind;
    struct Row {
        std::vector<std::string> args;
        Kind kind;
        std::string account;
        std::vector<std::string> files;
        int days;
        std::string period;
    };
    // Where --days is not given it comes back as 3; --account may be given as two arguments or
    // with =, before or after the files, and the files keep their order.
    const std::vector<Row> rows = {
        {{"import", "--account", "CBA Everyday", "a.csv", "b.csv"}, Kind::Import, "CBA Everyday", {"a.csv", "b.csv"}, 3, ""},
        {{"import", "a.csv", "--account=Up"}, Kind::Import, "Up", {"a.csv"}, 3, ""},
        {{"link-transfers", "--days", "7"}, Kind::LinkTransfers, "", {}, 7, ""},
        {{"categorise", "key.csv"}, Kind::Categorise, "", {"key.csv"}, 3, ""},
        {{"report", "categories", "--period", "fy2024"}, Kind::CategoryReport, "", {}, 3, "fy2024"},
        {{"report", "balances"}, Kind::BalanceReport, "", {}, 3, ""},
        {{"report", "flows", "--period=2025-03"}, Kind::FlowReport, "", {}, 3, "2025-03"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        // Each list must first be recognised as a headless command before it is parsed.
        ASSERT_TRUE(isHeadlessCommand(row.args));
        Result<HeadlessCommand> command = parseHeadlessCommand(row.args);
        ASSERT_TRUE(command) << command.error();
        EXPECT_EQ(command->kind, row.kind);
        EXPECT_EQ(command->account, row.account);
        EXPECT_EQ(command->files, row.files);
        EXPECT_EQ(command->days, row.days);
        EXPECT_EQ(command->period, row.period);
    }
    // Only the headless command words count; serve and an empty list do not.
    EXPECT_FALSE(isHeadlessCommand({"serve"}));
    EXPECT_FALSE(isHeadlessCommand({}));
}

TEST(HeadlessArguments, NameWhatIsWrong) {
    struct Row {
        std::vector<std::string> args;
        const char* error;
    };
    // An account of only spaces counts as missing, --columns takes only the listed roles and must
    // give date, description and amount or else debit and credit, --days runs from 0 to 366, and
    // each command refuses options that belong to others, such as --period for link-transfers and
    // balances.
    const std::vector<Row> rows = {
        {{"import", "a.csv"}, "import needs --account NAME"},
        {{"import", "--account", "  "}, "import needs --account NAME"},
        {{"import", "--account", "Up"}, "import needs a statement file"},
        {{"import", "--account"}, "option --account needs a value"},
        {{"import", "--account", "Up", "--columns", "date,memo,amount", "a.csv"},
         "unknown column role in --columns: \"memo\" (use date, description, amount, debit, credit, balance, type "
         "or skip)"},
        {{"import", "--account", "Up", "--columns=date,description,skip", "a.csv"},
         "--columns leaves out amount; it needs date, description and amount (or debit and credit)"},
        {{"categorise", "--columns", "date,description,amount", "key.csv"}, "unknown option: --columns"},
        {{"link-transfers", "--days", "-1"}, "--days takes a whole number of days from 0 to 366"},
        {{"link-transfers", "--days", "3x"}, "--days takes a whole number of days from 0 to 366"},
        {{"link-transfers", "--period", "fy2024"}, "unknown option: --period"},
        {{"categorise"}, "categorise needs a file"},
        {{"categorise", "a.csv", "b.csv"}, "unexpected argument: b.csv"},
        {{"report"}, "which report? categories, balances or flows"},
        {{"report", "--period", "ytd"}, "which report? categories, balances or flows"},
        {{"report", "budgets"}, "unknown report: budgets"},
        {{"report", "balances", "--period", "ytd"}, "unknown option: --period"},
        {{"report", "tax"}, "--period takes a financial year: fyYYYY"},
        {{"report", "tax", "--period", "y2024"}, "--period takes a financial year: fyYYYY"},
        {{"report", "flows", "--profile", "Personal"}, "unknown option: --profile"},
        {{"tax-report", "nope", "--period", "fy2024", "--out", "x.csv"}, "unknown tax report: nope"},
        {{"tax-report", "bas", "--period", "fy2024"}, "tax-report needs --out FILE"},
        {{"tax-report", "bas", "--period", "fy2024", "--out", "x", "--format", "pdf"}, "--format takes csv or html"},
        {{"tax-report", "bas", "--period", "fy2024", "--month", "2024-08", "--out", "x"}, "unknown option: --month"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        Result<HeadlessCommand> command = parseHeadlessCommand(row.args);
        ASSERT_FALSE(command);
        EXPECT_EQ(command.error(), row.error);
    }
}

TEST_F(Headless, WrongArgumentsGiveTheUsageAndStatusTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"report", "flows", "--period", "fy24"}, {"import", "a.csv"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // A parse error gives status 2 with the usage on err and nothing on out.
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage:"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Headless, ImportsEachStatementOnceAndStoresNothingOfAFileItCannotRead) {
    const std::string statement = file("everyday.csv",
                                       "Date,Description,Amount\n"
                                       "01/07/2024,WOOLWORTHS 1234 NEWTOWN,-45.20\n"
                                       "02/07/2024,SALARY ACME,3000.00\n"
                                       "3 Jux 2024,BROKEN DATE,-1.00\n");
    const std::string unreadable = file("notes.csv", "a,b\nc,d\n");

    // The account name begins with =, and the balances report below prints it with a leading
    // apostrophe.
    Outcome first = run({"import", "--account", "=Everyday", statement});
    EXPECT_EQ(first.status, 0);
    // Two of the three rows import; the row with the unreadable date is reported on err, and the
    // status stays 0.
    EXPECT_EQ(first.out, "created account =Everyday\n" + statement + ": imported 2, skipped 0 already present\n");
    EXPECT_EQ(first.err, statement + ": left out 1 unreadable row (line 3: unreadable date)\n");

    const Outcome balances = run({"report", "balances"});
    // 2954.80 is 3000.00 less 45.20; the broken row added nothing.
    EXPECT_NE(balances.out.find("\"'=Everyday\",2954.80\r\n"), std::string::npos) << balances.out;

    // The account is found again ignoring case; the statement adds nothing the second time, and a
    // file that is not a statement is refused with the import dialog's message.
    Outcome again = run({"import", "--account", "=EVERYDAY", unreadable, statement});
    // One refused file makes the status 1 while the other file still runs, and the messages come
    // in argument order.
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out, statement + ": imported 0, skipped 2 already present\n");
    EXPECT_EQ(again.err, unreadable +
                             ": Couldn't identify: date, amount. Map the columns in order with --columns, e.g. "
                             "--columns date,description,amount (skip for a column to leave out).\n" +
                             statement + ": left out 1 unreadable row (line 3: unreadable date)\n");

    // Into a new account, a file that cannot be read creates nothing.
    Outcome refused = run({"import", "--account", "Saver", unreadable, (folder_ / "missing.csv").string()});
    EXPECT_EQ(refused.status, 1);
    // Nothing is printed on out, not even a created account line, and the balances match the
    // earlier report.
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(run({"report", "balances"}).out, balances.out);
}

// A PDF is told by its content, whatever its name; one that cannot be read is refused with the
// import dialog's message and stores nothing, and the rest still import.
TEST_F(Headless, ImportsPdfStatementsAndRefusesScannedAndLockedOnes) {
    const std::string statement = file("march.statement", tools::pdfFile(tools::statementPages(12, 5)));
    const std::string scanned = file("scan.pdf", tools::pdfFile({tools::PdfPage{{}, true}}));
    const std::string locked = (folder_ / "locked.pdf").string();
    // Makes an encrypted copy by running an external command through the shell, so this test needs
    // that command installed.
    const std::string lock = "qpdf --encrypt secret owner 256 -- '" + statement + "' '" + locked + "'";
    ASSERT_EQ(std::system(lock.c_str()), 0) << "qpdf (Debian package qpdf) makes the locked file";
    // A backup file passed to import is refused with its own message.
    const std::string backup = file("oxbel.json", "{}");

    const Outcome first = run({"import", "--account", "Everyday", scanned, locked, statement, backup});
    EXPECT_EQ(first.status, 1);
    // Only the readable statement imports and creates the account; each of the three refused files
    // gets one line on err, in argument order.
    EXPECT_EQ(first.out, "created account Everyday\n" + statement + ": imported 12, skipped 0 already present\n");
    EXPECT_EQ(first.err, scanned + ": " + std::string(import::kPdfNoText) + "\n" + locked + ": " +
                             std::string(import::kPdfLocked) + "\n" + backup + ": " +
                             std::string(import::kBackupNotHeadless) + "\n");
    EXPECT_NE(run({"report", "balances"}).out.find("\"Everyday\",2509.39\r\n"), std::string::npos);

    // The account is found again as everyday, and all twelve rows are skipped as already present.
    const Outcome again = run({"import", "--account", "everyday", statement});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, statement + ": imported 0, skipped 12 already present\n");
}

// OFX, QFX and QIF statements are told by their content and imported as CSVs are: each once.
TEST_F(Headless, ImportsOfxQfxAndQifStatementsByTheirContent) {
    for (const char* fixture : {"cba_ofx102.ofx", "anz_savings.qfx", "nab_bank.qif"}) {
        SCOPED_TRACE(fixture);
        const std::string statement = file(std::string(fixture) + ".download", testing::statementFile(fixture));
        const Outcome first = run({"import", "--account", "Everyday", statement});
        ASSERT_EQ(first.status, 0) << first.err;
        const std::string prefix = statement + ": imported ";
        const std::size_t at = first.out.find(prefix);
        ASSERT_NE(at, std::string::npos) << first.out;
        // Reads the imported count: for "x: imported 7, skipped 0 ..." it takes the text between
        // the prefix and the next comma, giving 7.
        const std::string imported = first.out.substr(at + prefix.size(), first.out.find(',', at) - at - prefix.size());
        EXPECT_NE(imported, "0");
        const Outcome again = run({"import", "--account", "Everyday", statement});
        // The second run must skip exactly as many rows as the first imported.
        EXPECT_EQ(again.out, statement + ": imported 0, skipped " + imported + " already present\n");
    }
}

// Detection found no amount in two positive number columns, and the terminal was told to map the
// columns below, where there is nothing.
TEST_F(Headless, ColumnsDetectionCannotFindAreMappedWithTheColumnsOption) {
    const std::string statement = file("fees.csv",
                                       "Date,Description,Paid,Fee\n"
                                       "01/07/2024,INTEREST,4.50,0.10\n"
                                       "02/07/2024,REFUND,100.00,0.00\n");
    // Paid and Fee both hold positive numbers, and detection names amount as the column it cannot
    // identify.
    const Outcome detected = run({"import", "--account", "Everyday", statement});
    EXPECT_EQ(detected.status, 1);
    EXPECT_EQ(detected.err, statement + ": Couldn't identify: amount. Map the columns in order with --columns, e.g. "
                                        "--columns date,description,amount (skip for a column to leave out).\n");

    // Roles map the columns in order: Paid becomes the amount and Fee is skipped, giving 104.50
    // from 4.50 and 100.00.
    const Outcome mapped = run({"import", "--account", "Everyday", "--columns", "date,description,amount,skip", statement});
    EXPECT_EQ(mapped.status, 0) << mapped.err;
    EXPECT_EQ(mapped.out, "created account Everyday\n" + statement + ": imported 2, skipped 0 already present\n");
    EXPECT_EQ(mapped.err, "") << "the header row is detection's call, not a row to leave out";
    EXPECT_NE(run({"report", "balances"}).out.find("\"Everyday\",104.50\r\n"), std::string::npos);
}

// A statement file of any size was read whole into memory.
TEST_F(Headless, AFileTooLargeForAStatementIsRefusedUnread) {
    const std::filesystem::path huge = folder_ / "huge.csv";
    writeText(huge, "");
    // (64u << 20) + 1 is 67,108,865 bytes, one over the 64 MB limit the message names.
    std::filesystem::resize_file(huge, (64u << 20) + 1);  // sparse: no disk
    const std::string small = file("small.csv", "Date,Description,Amount\n01/07/2024,COFFEE,-4.50\n");

    const Outcome r = run({"import", "--account", "Everyday", huge.string(), small});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, huge.string() + ": That file is larger than 64 MB, too large for a bank statement.\n");
    EXPECT_EQ(r.out, "created account Everyday\n" + small + ": imported 1, skipped 0 already present\n")
        << "the other files still import";
}

TEST_F(Headless, LinksTransfersFilesMerchantsAndReportsWhatRemains) {
    const std::string everyday = file("everyday.csv",
                                      "Date,Description,Amount\n"
                                      "01/07/2024,TRANSFER TO SAVER,-500.00\n"
                                      "02/07/2024,WOOLWORTHS 1234 NEWTOWN,-45.20\n"
                                      "03/07/2024,WOOLWORTHS 9876 NEWTOWN,-10.05\n"
                                      "04/07/2024,BP EXPRESS GLEBE,-60.00\n");
    const std::string saver = file("saver.csv", "Date,Description,Amount\n02/07/2024,TRANSFER FROM EVERYDAY,500.00\n");
    ASSERT_EQ(run({"import", "--account", "Everyday", everyday}).status, 0);
    ASSERT_EQ(run({"import", "--account", "Saver", saver}).status, 0);
    // The transfer out and the transfer in are one day apart, within the default of 3 days, so
    // they link.
    EXPECT_EQ(run({"link-transfers"}).out, "linked 1\n");

    // A key naming a category the ledger does not have files nothing.
    const std::string wrongKey = file("wrong.csv", "merchant,category\nWOOLWORTHS,Groceries\nBP EXPRESS GLEBE,Petrol\n");
    const Outcome refused = run({"categorise", wrongKey});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, wrongKey + ": line 3: there is no category called \"Petrol\"\n");

    const std::string key = file("key.csv", "merchant,category\nWOOLWORTHS 1 NEWTOWN,groceries\n");
    const Outcome filed = run({"categorise", key});
    EXPECT_EQ(filed.status, 0) << filed.err;
    // The one key line files both rows whose descriptions differ only in store number, and it
    // finds Groceries although the key writes it in lower case.
    EXPECT_EQ(filed.out, "categorised 2 transactions\n");

    // Groceries is 45.20 plus 10.05, the 60.00 row stays Uncategorised, and the linked transfer is
    // not counted as spending; all rows fall in fy2024, so fy2023 gives only the header.
    EXPECT_EQ(run({"report", "categories", "--period", "fy2024"}).out,
              "\"category\",\"spent\"\r\n\"Groceries\",55.25\r\n\"Uncategorised\",60.00\r\n");
    EXPECT_EQ(run({"report", "categories", "--period", "fy2023"}).out, "\"category\",\"spent\"\r\n");
    const Outcome flows = run({"report", "flows", "--period", "2024-07"});
    // Money out is 45.20 + 10.05 + 60.00 = 115.25 with the transfer left out, and with no income
    // the net is its negative.
    EXPECT_NE(flows.out.find("\"moneyOut\",115.25\r\n"), std::string::npos) << flows.out;
    EXPECT_NE(flows.out.find("\"netCashFlow\",-115.25\r\n"), std::string::npos) << flows.out;
}

// The estimate of the rows imported under a business profile, the same figures in every file,
// and a year locked by one row without a profile.
TEST_F(Headless, TaxReportsFollowTheImportedProfileAndStopAtTheGate) {
    const std::string statement = file("pay.csv",
                                       "Date,Description,Amount\n"
                                       "01/08/2024,INVOICE 17,50000.00\n"
                                       "02/08/2024,=cmd|' /C calc'!A0,-300.00\n");
    // An unknown profile name is a usage error, status 2.
    EXPECT_EQ(run({"import", "--account", "Everyday", "--profile", "Freelance", statement}).status, 2);
    ASSERT_EQ(run({"import", "--account", "Everyday", "--profile", "Contractor", statement}).status, 0);

    const Outcome estimate = run({"report", "tax", "--period", "fy2024"});
    EXPECT_EQ(estimate.status, 0);
    // The 50000.00 invoice is the only income, and the -300.00 row adds no deduction.
    EXPECT_EQ(estimate.out,
              "\"measure\",\"amount\"\r\n\"income\",50000.00\r\n\"deductions\",0.00\r\n\"net_capital_gain\",0.00\r\n"
              "\"franking_credits\",0.00\r\n\"taxable_income\",50000.00\r\n\"tax\",5538.00\r\n"
              "\"low_income_offset\",250.00\r\n\"medicare_levy\",1000.00\r\n\"medicare_surcharge\",0.00\r\n"
              "\"total\",6538.00\r\n\"marginal_rate\",30.00\r\n");
    // Under Personal the income is 0.00, since both rows were imported under Contractor.
    EXPECT_NE(run({"report", "tax", "--period", "fy2024", "--profile", "Personal"}).out.find("\"income\",0.00"),
              std::string::npos);

    const std::string out = (folder_ / "breakdown.csv").string();
    const Outcome saved = run({"tax-report", "breakdown", "--period", "fy2024", "--out", out});
    EXPECT_EQ(saved.status, 0) << saved.err;
    const std::string csv = testing::readText(folder_ / "breakdown.csv");
    // The saved CSV begins with the UTF-8 byte order mark before its header.
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF\"Account\",\"Profile\",")) << csv;
    // The description that begins with = is written with a leading apostrophe, as the account name
    // was in the balances report.
    EXPECT_NE(csv.find("\"'=cmd|' /C calc'!A0\""), std::string::npos) << csv;

    // One row of the year without a profile (as a bank feed leaves it) locks the year.
    {
        // The command table is built directly on the same data folder, and the braces end its life
        // before the next headless run.
        const api::CommandTable table = api::makeCommandTable(api::Context{folder_ / "data"});
        // owner_restore takes the backup JSON as a string in text; its one row falls within fy2024
        // and has the profile Unassigned.
        const Result<json::Value> restored = table.invoke(
            "owner_restore", json::Object{{"text", json::Value(R"({"accounts":[{"id":"a1","name":"Everyday"}],
              "transactions":[{"id":"t1","date":"2024-09-01","type":"income","amount":10,"account":"a1",
              "category":"Income","profile":"Unassigned"}]})")}});
        ASSERT_TRUE(restored) << restored.error();
    }
    const Outcome locked = run({"report", "tax", "--period", "fy2024"});
    EXPECT_EQ(locked.status, 1);
    EXPECT_EQ(locked.out, "");
    // The lock shows on err with status 1 and no report, and the bas tax report is refused as
    // well.
    EXPECT_EQ(locked.err, "1 transaction still needs a profile\n");
    EXPECT_EQ(run({"tax-report", "bas", "--period", "fy2024", "--out", out}).status, 1);
}

}  // namespace
}  // namespace oxbel::app
