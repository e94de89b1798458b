#pragma once
// Whether a recurring item is still keeping its rhythm.
//
// Invariants:
// - A charge is not late the day it is due: each item gets a grace window of a quarter of its
//   interval, at least 3 and at most 14 days. Past the grace it is "late"; a whole interval
//   overdue it is "lapsed".
// - Without a today (no `daysUntilNext`) every item is "active".

#include <string_view>

#include "core/analysis/recurring_item.hpp"

namespace oxbel::analysis {

int graceDays(const RecurringItem& item);
// "active", "late" or "lapsed".
std::string_view recurringState(const RecurringItem& item);

}  // namespace oxbel::analysis
