#pragma once
// The by-category, category-by-account and year-summary reports as spreadsheets and PDFs.
//
// Invariants:
// - Figures come from the category report and the year summary alone; nothing here adds money up
//   again, so the files agree with the year in review to the cent.
// - Rows that moved money between the user's own accounts are listed apart (by category) or only
//   counted (the others), never totalled.
// - Money out is written negative in every table, money in positive.

#include <string>

#include "core/analysis/category_report.hpp"
#include "core/analysis/year_summary.hpp"
#include "core/exporting/pdf_pages.hpp"

namespace oxbel::exporting {

std::string byCategoryCsv(const analysis::CategoryReport& report, const DocumentHead& head);
std::string categoryByAccountCsv(const analysis::CategoryReport& report, const DocumentHead& head);
std::string yearSummaryCsv(const analysis::YearSummary& summary, const DocumentHead& head);

std::string byCategoryPdf(const analysis::CategoryReport& report, const DocumentHead& head);
std::string categoryByAccountPdf(const analysis::CategoryReport& report, const DocumentHead& head);
std::string yearSummaryPdf(const analysis::YearSummary& summary, const DocumentHead& head);

// A moved row's accounts: "From to To" for a transfer ("?" for a missing side), else its account.
std::string movedAccounts(const ledger::Transaction& tx);

}  // namespace oxbel::exporting
