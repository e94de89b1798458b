/*
 * Turns recurring items into charges per year and a monthly cost. Cancelled items, incoming items
 * and other kinds are skipped.
 */
#include "core/analysis/recurring_costs.hpp"

#include <algorithm>
#include <cstdint>

#include "core/analysis/cadence.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::analysis {

double chargesPerYear(const RecurringItem& item) {
    if (const Cadence* c = findCadence(item.cadence)) return c->frequency->perYear;
    // For example, an item every 14 days gives 365 / 14 ≈ 26.07 charges.
    return item.intervalDays > 0 ? 365.0 / item.intervalDays : 0.0;
}

double monthlyCost(std::span<const RecurringItem> items, std::span<const std::string_view> kinds) {
    std::int64_t cents = 0;
    for (const RecurringItem& item : items) {
        if (item.direction != "out" || item.retired) continue;
        if (std::find(kinds.begin(), kinds.end(), item.kind) == kinds.end()) continue;
        // Each item's monthly share goes to cents before it is summed. For example, 10 dollars
        // every 14 days gives 10 × 26.07 / 12 ≈ 21.73.
        cents = money::addCents(cents, money::toCents(item.typicalAmount * chargesPerYear(item) / 12));
    }
    return money::centsToDollars(cents);
}

}  // namespace oxbel::analysis
