/*
 * Checks the report naming and lookup helpers: reportFileName builds a download name from
 * FileNameParts and an extension, and findReportKind and findExportFormat find entries by id and
 * return null for ids they do not know.
 */
#include "core/exporting/report_kinds.hpp"

#include <gtest/gtest.h>

namespace oxbel::exporting {
namespace {

TEST(ReportFileName, TagDatesSlugsAndCategories) {
    // The expected names show the field order: start date, end date, tag, account, kind id,
    // categories. An empty date reads as "start" or "today", and two or more categories are shown
    // as a count.
    struct Case { const char* name; FileNameParts parts; const char* extension; const char* file; };
    const Case cases[] = {
        {"by category over a financial year", {"2024-07-01", "2025-06-30", {}, {}, "categories", {}}, "csv",
         "oxbel-by-category-2024-07-01-to-2025-06-30.csv"},
        {"no tag, no dates, two categories", {{}, {}, "Contractor", {}, "transactions", {"Fuel", "Rent"}}, "csv",
         "oxbel-contractor-2-categories.csv"},
        {"open start, one category, account slug", {{}, "2025-01-31", {}, "CBA Everyday!", "matrix", {"Food & Drink"}},
         "pdf", "oxbel-category-by-account-start-to-2025-01-31-cba-everyday-food-drink.pdf"},
        {"a path in a name stays a slug", {"2024-01-01", {}, "../../etc", {}, "year", {}}, "pdf",
         "oxbel-year-summary-2024-01-01-to-today-etc.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reportFileName(c.parts, c.extension), c.file);
    }
}

TEST(ReportKinds, UnknownIdsAreNone) {
    EXPECT_EQ(findReportKind("year")->label, "Year summary");
    EXPECT_EQ(findReportKind("years"), nullptr);
    EXPECT_EQ(findExportFormat("pdf")->label, "PDF");
    EXPECT_EQ(findExportFormat("xls"), nullptr);
}

}  // namespace
}  // namespace oxbel::exporting
