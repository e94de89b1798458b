/*
 * Tests the export front end. readExportSpan reads a day-first date range, and
 * emptySelectionMessage words an empty selection. buildExport filters a ledger by an
 * ExportSelection, renders the named report in the named format, and names and labels the file.
 * ledgerFrom builds the ledger from kLedger, where accounts are declared by id with a display
 * name.
 */
#include "core/exporting/report_export.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::exporting {
namespace {

TEST(ExportSpan, StrictDayFirstDatesAndTheFirstProblemOnly) {
    struct Case { const char* from; const char* to; const char* result; };
    // Only the first problem is reported, so a bad start hides a bad end. ISO text and year 1899
    // are refused as dd/mm/yyyy. An end before the start is refused, but equal dates make a
    // one-day span.
    const Case cases[] = {
        {"01/07/2024", "30/06/2025", "2024-07-01..2025-06-30"},
        {"31/02/2024", "nonsense", "Enter the start date as dd/mm/yyyy."},
        {"2024-07-01", "30/06/2025", "Enter the start date as dd/mm/yyyy."},
        {"01/07/1899", "30/06/2025", "Enter the start date as dd/mm/yyyy."},
        {"01/07/2024", "30/06/25", "Enter the end date as dd/mm/yyyy."},
        {"01/07/2024", "30/06/2024", "The end date is before the start date."},
        {"01/07/2024", "01/07/2024", "2024-07-01..2024-07-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        Result<ExportSpan> span = readExportSpan(c.from, c.to);
        EXPECT_EQ(span ? span->from + ".." + span->to : span.error(), c.result);
    }
}

TEST(ExportSelection, EmptyMessageNamesTheFinancialYearAndTheFilters) {
    // The first two fields are the range, and the rest are filters. July 1 to June 30 names the
    // financial year, and any set filter adds "with these filters". Ending on 2025-06-29 is no
    // financial year, so the message says "that range".
    ExportSelection selection{"2024-07-01", "2025-06-30", {}, {}, {}};
    EXPECT_EQ(emptySelectionMessage(selection), "No transactions in FY 2024-25.");
    selection.profile = "Business";
    EXPECT_EQ(emptySelectionMessage(selection), "No transactions in FY 2024-25 with these filters.");
    EXPECT_EQ(emptySelectionMessage({"2024-07-01", "2025-06-29", {}, {}, {}}), "No transactions in that range.");
}

const char* const kLedger = R"(
account a1 {"name":"Everyday"}
account a2 {"name":"Card"}
i 2024-07-01 income 1000 a1 {"category":"Salary"}
x 2024-07-03 expense 80 a2 {"category":"Groceries"}
y 2025-07-03 expense 5 a2 {"category":"Groceries"}
)";

TEST(BuildExport, FiltersNamesAndLabelsTheFile) {
    const ledger::LedgerPtr ledger = testing::ledgerFrom(kLedger);
    // Filtering on account a2 keeps only the 2024-07-03 expense, because the income is on a1 and
    // the other expense falls outside the range. The account's name, lowercased, ends the file
    // name.
    ExportSelection selection{"2024-07-01", "2025-06-30", {}, "a2", {}};
    Result<ExportFile> file = buildExport(*ledger, selection, "categories", "csv", "2025-07-10");
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->rows, 1u);
    EXPECT_EQ(file->fileName, "oxbel-by-category-2024-07-01-to-2025-06-30-card.csv");
    EXPECT_EQ(file->label, "By category spreadsheet");
    EXPECT_NE(file->content.find("\"Account: Card\""), std::string::npos);
    EXPECT_NE(file->content.find("\"Transaction\",\"Groceries\",\"2024-07-03\",\"\",\"Card\""), std::string::npos);

    selection.account.reset();
    selection.categories = std::vector<std::string>{};
    // An empty category list allows no category, so nothing is selected.
    EXPECT_TRUE(selectedRows(*ledger, selection).empty());  // limited to no category: no rows
    // Four categories are named by their count, "4-categories", in the file name. The range holds
    // the income and the 2024 expense.
    selection.categories = std::vector<std::string>{"Salary", "Groceries", "Fuel", "Rent"};
    Result<ExportFile> pdf = buildExport(*ledger, selection, "year", "pdf", "2025-07-10");
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->rows, 2u);
    EXPECT_EQ(pdf->fileName, "oxbel-year-summary-2024-07-01-to-2025-06-30-4-categories.pdf");
    EXPECT_EQ(pdf->label, "Year summary PDF");
    EXPECT_TRUE(pdf->content.starts_with("%PDF-1.4"));

    // An unknown report name fails with one general message.
    Result<ExportFile> unknown = buildExport(*ledger, selection, "ledger", "csv", "2025-07-10");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "The export could not be made. There is no such report or format.");
}

}  // namespace
}  // namespace oxbel::exporting
