#pragma once
// The "Monthly overview" chart: the current financial year, month by month.
//
// Invariants:
// - Months run from July; a month is shown once it has begun, or earlier when something is
//   already dated in it (a bill entered ahead).
// - Figures are whole cents from the one flow summary.
// - The vertical axis starts at $0 and steps by 1, 2 or 5 times a power of ten, at least $1, up
//   to the first tick at or above the largest figure (at most four steps); once a tick reaches
//   $1,000 the step is whole thousands, so labels in thousands ("$12k") are exact and never
//   repeat. An empty chart runs from $0 to $100.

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

struct AxisTick {
    double dollars = 0;
    std::string label;  // "$500", "$12k"
};

// The ticks of the chart's vertical axis, from $0 up.
std::vector<AxisTick> monthlyAxis(const std::vector<MonthFlows>& months);

}  // namespace oxbel::views
