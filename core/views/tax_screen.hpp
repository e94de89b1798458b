#pragma once
// The "Tax" screen as plain data: either the gate (the year's rows that still need a profile and
// the ways to assign them) or the estimate card, the filters and the report cards; and one report
// body at a time, the same lines its printable page shows.
//
// Invariants:
// - A locked year shows nothing of its figures: no estimate and no report.
// - The card's texts follow the estimate's scale and levy-threshold years, never fixed years.
// - The card's total includes the surcharge; the individual report's total (tax + levy) does not.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/tax/tax_reports.hpp"
#include "core/tax/tax_year.hpp"

namespace oxbel::views {

// The filters as the page sends them: a year as text ("" or not a number: the current one), a
// month that is not one of the year's months, or a profile that is not one of the ledger's,
// reads as all.
tax::TaxFilters taxFilters(const ledger::LedgerData& ledger, std::string_view year, std::string_view month,
                           std::string_view profile, std::string_view today);

// The view model as the page reads it (ui/src/viewmodels.ts, `TaxView`).
json::Value taxScreenJson(const ledger::LedgerData& ledger, const tax::TaxYear& year, std::string_view dateFormat);

// The estimate card's texts (also what `oxbel report tax` figures agree with).
struct EstimateCard {
    std::string total;
    std::string line;
    std::vector<std::pair<std::string, std::string>> side;
    std::string note;
};
EstimateCard estimateCard(const tax::TaxYear& year);

// A report's body (`TaxReportView`).
json::Value taxReportJson(const tax::Report& report);

}  // namespace oxbel::views
