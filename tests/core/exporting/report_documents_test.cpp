/*
 * Tests the report documents built from a category report or year summary. CSVs are checked byte
 * for byte or by fragment. PDFs are first checked for structure with expectSoundPdf, and then,
 * only where poppler-utils is installed, by the text pdftotext reads back. Ledger rows come from
 * one-line records made with txLine and txLines.
 */
#include "core/exporting/report_documents.hpp"

#include <gtest/gtest.h>

#include "tests/core/exporting/pdf_checks.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::exporting {
namespace {

using testing::txLine;
using testing::txLines;

// The title and each heading line become one-cell rows at the top of the CSV, followed by a blank
// row.
const DocumentHead kHead{"By category",
                         {"From 01/07/2024 to 30/06/2025", "Profile: All profiles", "Account: All accounts"},
                         "2025-07-02"};

// Income, a refund received, an expense whose description starts with '=' and ends in an emoji,
// and a transfer with only a source account.
std::vector<ledger::TxPtr> sample() {
    return txLines({
        "i 2024-07-01 income 1000 Everyday {\"category\":\"Salary\",\"description\":\"Pay\"}",
        "r 2024-07-02 received 20 Everyday {\"category\":\"Groceries\",\"description\":\"Refund\"}",
        "x 2024-07-03 expense 80.5 Card {\"category\":\"Groceries\",\"description\":\"=HYPERLINK(1) \xF0\x9F\x9B\x92\"}",
        "t 2024-07-04 transfer 300 - {\"fromAccount\":\"Everyday\",\"description\":\"Move\"}",
    });
}

TEST(ByCategoryCsv, SectionsSubtotalsTotalsAndMovedRows) {
    const auto rows = sample();
    const std::string csv = byCategoryCsv(analysis::buildCategoryReport(rows), kHead);
    // Categories run in name order. Money in and Money out subtotals appear only when a category
    // has both, so Salary gets only its total. Net is 1020.00 - 80.50 = 939.50. The formula-like
    // description gains an apostrophe and keeps its emoji. The transfer, which has no destination,
    // is listed last as "Everyday to ?" and is counted in no total.
    const std::string expected =
        "\xEF\xBB\xBF\"By category\"\r\n\"From 01/07/2024 to 30/06/2025\"\r\n\"Profile: All profiles\"\r\n"
        "\"Account: All accounts\"\r\n\r\n"
        "\"Row\",\"Category\",\"Date\",\"Description\",\"Account\",\"Profile\",\"Amount\"\r\n"
        "\"Category\",\"Groceries\",\"\",\"\",\"\",\"\",\"\"\r\n"
        "\"Transaction\",\"Groceries\",\"2024-07-02\",\"Refund\",\"Everyday\",\"Personal\",20.00\r\n"
        "\"Transaction\",\"Groceries\",\"2024-07-03\",\"'=HYPERLINK(1) \xF0\x9F\x9B\x92\",\"Card\",\"Personal\",-80.50\r\n"
        "\"Subtotal\",\"Groceries\",\"\",\"Money in\",\"\",\"\",20.00\r\n"
        "\"Subtotal\",\"Groceries\",\"\",\"Money out\",\"\",\"\",-80.50\r\n"
        "\"Subtotal\",\"Groceries\",\"\",\"Total Groceries\",\"\",\"\",-60.50\r\n\r\n"
        "\"Category\",\"Salary\",\"\",\"\",\"\",\"\",\"\"\r\n"
        "\"Transaction\",\"Salary\",\"2024-07-01\",\"Pay\",\"Everyday\",\"Personal\",1000.00\r\n"
        "\"Subtotal\",\"Salary\",\"\",\"Total Salary\",\"\",\"\",1000.00\r\n\r\n"
        "\"Total\",\"\",\"\",\"Money in\",\"\",\"\",1020.00\r\n"
        "\"Total\",\"\",\"\",\"Money out\",\"\",\"\",-80.50\r\n"
        "\"Total\",\"\",\"\",\"Net\",\"\",\"\",939.50\r\n\r\n"
        "\"Not counted\",\"Moved between your own accounts\",\"\",\"Listed so nothing is missing. Not in any total.\","
        "\"\",\"\",\"\"\r\n"
        "\"Not counted\",\"Uncategorised\",\"2024-07-04\",\"Move\",\"Everyday to ?\",\"Personal\",300.00\r\n";
    EXPECT_EQ(csv, expected);
}

TEST(CategoryByAccountCsv, EmptyCellsForUntouchedAccounts) {
    const auto rows = sample();
    const std::string csv = categoryByAccountCsv(analysis::buildCategoryReport(rows), {"Category by account", {}, "2025-07-02"});
    // Accounts are columns in name order. Salary never touched Card, so its cell is empty rather
    // than 0.00.
    EXPECT_NE(csv.find("\"Category\",\"Card\",\"Everyday\",\"Total\"\r\n"
                       "\"Groceries\",-80.50,20.00,-60.50\r\n"
                       "\"Salary\",\"\",1000.00,1000.00\r\n"
                       "\"Total\",-80.50,1020.00,939.50\r\n"),
              std::string::npos)
        << csv;
}

TEST(YearSummaryCsv, SummaryGridMerchantsAndMonths) {
    analysis::YearSummaryOptions options{"2024-07-01", "2024-08-31", {}, {}, {}, 10};
    const std::string csv = yearSummaryCsv(analysis::buildYearSummary(sample(), options), {"Year summary", {}, "2025-07-02"});
    // The summary counts 3 transactions, leaving out the transfer, and August is listed with zero
    // amounts even though it has no rows.
    EXPECT_NE(csv.find("\"Summary\",\"\"\r\n\"Money in\",1020.00\r\n\"Money out\",-80.50\r\n\"Spent\",-80.50\r\n"
                       "\"Net\",939.50\r\n\"Transactions\",3\r\n\r\n\"Category by account\"\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\"Who you paid most\"\r\n\"Merchant\",\"Visits\",\"Spent\"\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\"Month\",\"Money in\",\"Money out\",\"Net\"\r\n\"July 2024\",1020.00,-80.50,939.50\r\n"
                       "\"August 2024\",0.00,0.00,0.00\r\n"),
              std::string::npos);
}

// Eight Fuel expenses of 1 to 8 on accounts Acct1 to Acct8, whose grand total is -(1+…+8) = -36.
std::vector<ledger::TxPtr> eightAccounts() {
    std::vector<ledger::TxPtr> rows;
    for (int a = 1; a <= 8; ++a)
        rows.push_back(txLine("t" + std::to_string(a) + " 2024-07-0" + std::to_string(a) + " expense " +
                              std::to_string(a) + " Acct" + std::to_string(a) + " {\"category\":\"Fuel\"}"));
    return rows;
}

TEST(CategoryByAccountPdf, EightAccountsMakeTablesOfSixAndTwo) {
    const auto rows = eightAccounts();
    const std::string pdf = categoryByAccountPdf(analysis::buildCategoryReport(rows), kHead);
    testing::expectSoundPdf(pdf);
    if (!testing::hasPoppler()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    const std::string text = testing::readWithPoppler(pdf).text;
    // The account grid splits into tables of at most six account columns: 1 to 6, then 7 to 8.
    const std::size_t first = text.find("Accounts 1 to 6 of 8"), second = text.find("Accounts 7 to 8 of 8");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos);
    // The first table is the text between the two headings, so Acct7 must not appear in it.
    const std::string firstTable = text.substr(first, second - first);
    EXPECT_NE(firstTable.find("Acct6"), std::string::npos);
    EXPECT_EQ(firstTable.find("Acct7"), std::string::npos);
    EXPECT_NE(text.substr(second).find("Acct8"), std::string::npos);
    EXPECT_NE(text.find("-36.00"), std::string::npos);  // the grand total
}

TEST(ReportPdfs, DropTheEmojiListMovedRowsApartAndAreSound) {
    const auto rows = sample();
    const analysis::CategoryReport report = analysis::buildCategoryReport(rows);
    const std::string byCategory = byCategoryPdf(report, kHead);
    // The year summary here uses default options.
    const std::string year = yearSummaryPdf(analysis::buildYearSummary(sample(), {}), kHead);
    testing::expectSoundPdf(byCategory);
    testing::expectSoundPdf(year);
    if (!testing::hasPoppler()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    const std::string text = testing::readWithPoppler(byCategory).text;
    // The description's text survives in the PDF while the emoji, which has no Windows-1252 byte,
    // is gone.
    EXPECT_NE(text.find("=HYPERLINK(1)"), std::string::npos);
    EXPECT_EQ(text.find("\xF0\x9F\x9B\x92"), std::string::npos);
    EXPECT_NE(text.find("Moved between your own accounts"), std::string::npos);
    EXPECT_NE(text.find("Everyday to ?"), std::string::npos);
    EXPECT_NE(text.find("Total Groceries"), std::string::npos);
    EXPECT_NE(text.find("3 transactions in the totals. 1 moved between your own accounts, listed apart."), std::string::npos);
    const std::string yearText = testing::readWithPoppler(year).text;
    for (const char* heading : {"Summary", "of which spent", "Category by account", "Who you paid most", "Month by month"})
        EXPECT_NE(yearText.find(heading), std::string::npos) << heading;
}

TEST(ByCategoryPdf, LongSectionsCarryOnWithTheirContinuedTitle) {
    std::vector<ledger::TxPtr> rows;
    // 120 one-unit Groceries rows span three pages, and each page after the first starts again
    // with "Groceries, continued".
    for (int i = 0; i < 120; ++i)
        rows.push_back(txLine("g" + std::to_string(1000 + i) + " 2024-07-01 expense 1 Card {\"category\":\"Groceries\"}"));
    const std::string pdf = byCategoryPdf(analysis::buildCategoryReport(rows), kHead);
    testing::expectSoundPdf(pdf);
    if (!testing::hasPoppler()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    const testing::PopplerReading reading = testing::readWithPoppler(pdf);
    EXPECT_EQ(reading.pages, 3);
    EXPECT_NE(reading.text.find("Groceries, continued"), std::string::npos);
    EXPECT_NE(reading.text.find("Page 3 of 3"), std::string::npos);
}

}  // namespace
}  // namespace oxbel::exporting
