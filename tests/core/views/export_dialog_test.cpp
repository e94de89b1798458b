/*
 * Checks the export dialog's JSON view, which exportDialogJson builds from a ledger, a form that
 * exportFormOf reads from JSON, and today's date. Tests look up fields by name and compare the
 * text the dialog shows, including the count line, the invalid-date flags and whether export is
 * allowed.
 */
#include "core/views/export_dialog.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/fixtures.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

// There are three rows: the earliest on 1 July 2024, and one in August with no category, which the
// category list picks up as Uncategorised.
const char* const kLedger = R"(
account a1 {"name":"Everyday"}
i 2024-07-01 income 1000 a1 {"category":"Salary"}
x 2024-07-03 expense 80 a1 {"category":"Groceries"}
u 2024-08-03 expense 5 a1
)";

std::string text(const json::Value& view, std::string_view key) { return std::string(view.find(key)->asString()); }

TEST(ExportDialogView, DefaultsCountsAndTheCategoryList) {
    const ledger::LedgerPtr ledger = testing::ledgerFrom(kLedger);
    // An empty form sets the range from the earliest row to today, both in dd/mm/yyyy, and counts
    // all three rows.
    const json::Value view = exportDialogJson(*ledger, exportFormOf(testing::jsonOf("{}")), "2025-03-10");
    EXPECT_EQ(text(view, "from"), "01/07/2024");  // the earliest row
    EXPECT_EQ(text(view, "to"), "10/03/2025");    // today
    EXPECT_EQ(text(view, "countLine"), "3 transactions");
    EXPECT_EQ(text(view, "primary"), "Export 3");
    EXPECT_EQ(text(view, "categoryToggle"), "Categories: All");
    const auto categories = view.find("categories")->asArray();
    EXPECT_EQ(categories.back().find("name")->asString(), "Uncategorised");  // found in the rows, after the list
    EXPECT_TRUE(view.find("problem")->isNull());
    EXPECT_EQ(view.find("presets")->asArray()[0].find("from")->asString(), "01/07/2024");
}

TEST(ExportDialogView, DateProblemsEmptySelectionsAndBackups) {
    const ledger::LedgerPtr ledger = testing::ledgerFrom(kLedger);
    struct Case { const char* form; const char* countLine; bool fromInvalid; bool toInvalid; bool canExport; };
    // Each case pairs a form with the count line and flags it produces. A malformed start date
    // flags "from", and an end before the start flags "to". An empty financial year is named in
    // the count line, with a filter note when a profile is set. The backup format still flags the
    // bad date but can export, since its text says dates and filters do not apply.
    const Case cases[] = {
        {R"({"from":"3102202","to":"01/03/2025"})", "Enter the start date as dd/mm/yyyy.", true, false, false},
        {R"({"from":"01/03/2025","to":"01/02/2025"})", "The end date is before the start date.", false, true, false},
        {R"({"from":"01/07/2023","to":"30/06/2024"})", "No transactions in FY 2023-24.", false, false, false},
        {R"({"from":"01/07/2023","to":"30/06/2024","profile":"Business"})",
         "No transactions in FY 2023-24 with these filters.", false, false, false},
        {R"({"categories":["Groceries"]})", "1 transaction", false, false, true},
        {R"({"from":"nonsense","format":"backup"})",
         "The whole oxbel: every transaction, account, profile and setting. The dates and filters above do not apply "
         "to a backup.", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const json::Value view = exportDialogJson(*ledger, exportFormOf(testing::jsonOf(c.form)), "2025-03-10");
        EXPECT_EQ(text(view, "countLine"), c.countLine);
        EXPECT_EQ(view.find("fromInvalid")->asBool(), c.fromInvalid);
        EXPECT_EQ(view.find("toInvalid")->asBool(), c.toInvalid);
        EXPECT_EQ(view.find("canExport")->asBool(), c.canExport);
    }
    // A partial entry of four digits is shown with the slash inserted.
    const json::Value masked = exportDialogJson(*ledger, exportFormOf(testing::jsonOf(R"({"from":"0107"})")), "2025-03-10");
    EXPECT_EQ(text(masked, "from"), "01/07");
}

}  // namespace
}  // namespace oxbel::views
