#pragma once
// The "Monthly overview" chart: the current financial year, month by month.
//
// Invariants:
// - Months run from July; a month is shown once it has begun, or earlier when something is
//   already dated in it (a bill entered ahead).
// - Figures are whole cents from the one flow summary.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/views/dashboard_scan.hpp"

namespace oxbel::views {

struct MonthFlows {
    std::string key;    // YYYY-MM
    std::string label;  // "Jul '24"
    std::int64_t incomeCents = 0;
    std::int64_t expensesCents = 0;
    std::int64_t investedCents = 0;
    std::int64_t savedCents = 0;
};

std::vector<MonthFlows> monthlyOverview(const FinancialYearMonths& months, std::string_view today);

}  // namespace oxbel::views
