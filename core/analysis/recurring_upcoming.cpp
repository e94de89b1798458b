/*
 * Lists outgoing, owed, unretired recurring charges that are due within a given number of days,
 * soonest first. recurringState decides which subscriptions have lapsed and are left out.
 */
#include "core/analysis/recurring_upcoming.hpp"

#include <algorithm>

#include "core/analysis/recurring_state.hpp"

namespace oxbel::analysis {

bool isUnowedKind(std::string_view kind) {
    return kind == "spending" || kind == "income" || kind == "received" || kind == "sent";
}

std::vector<RecurringItem> upcomingCharges(std::span<const RecurringItem> items, int days) {
    std::vector<RecurringItem> due;
    for (const RecurringItem& item : items) {
        if (item.direction != "out" || item.retired || isUnowedKind(item.kind)) continue;
        if (item.kind == "subscription" && recurringState(item) == "lapsed") continue;
        // Overdue items have negative days, so they always pass this test. An item with no days is
        // never added, so every item compared in the sort has a value.
        if (item.daysUntilNext && *item.daysUntilNext <= days) due.push_back(item);
    }
    std::stable_sort(due.begin(), due.end(), [](const RecurringItem& a, const RecurringItem& b) {
        return *a.daysUntilNext < *b.daysUntilNext;
    });
    return due;
}

}  // namespace oxbel::analysis
