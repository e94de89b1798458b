#include "core/analysis/recurring_state.hpp"

#include <algorithm>

#include "core/money/rounding.hpp"

namespace oxbel::analysis {

namespace {

// The interval the rules use: `intervalDays`, or 30 when it is missing or 0.
int effectiveInterval(const RecurringItem& item) {
    return item.intervalDays != 0 ? item.intervalDays : 30;
}

}  // namespace

int graceDays(const RecurringItem& item) {
    int quarter = static_cast<int>(money::mathRound(0.25 * effectiveInterval(item)));
    return std::min(14, std::max(3, quarter));
}

std::string_view recurringState(const RecurringItem& item) {
    if (!item.daysUntilNext) return "active";
    int days = *item.daysUntilNext;
    if (days >= -graceDays(item)) return "active";
    if (days >= -effectiveInterval(item)) return "late";
    return "lapsed";
}

}  // namespace oxbel::analysis
