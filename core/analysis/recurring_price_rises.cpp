/*
 * Builds the list of outgoing recurring charges whose price went up, with the yearly cost of each
 * rise and of all rises together. Each qualifying rise is scaled by its item's charges per year
 * and rounded to the cent. The yearly costs are summed in whole cents, and the list is ordered by
 * yearly effect.
 */
#include "core/analysis/recurring_price_rises.hpp"

#include <algorithm>
#include <cstdint>

#include "core/analysis/recurring_costs.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::analysis {

PriceRises priceRises(std::span<const RecurringItem> items) {
    PriceRises result;
    std::int64_t totalCents = 0;
    for (const RecurringItem& item : items) {
        if (!item.changed || item.changed->diff <= 0 || item.direction == "in" || item.retired)
            continue;
        const PriceChange& c = *item.changed;
        // For example, a rise of 2.50 on an item charged 12 times a year costs 30.00 a year.
        double perYear = money::roundCents(c.diff * chargesPerYear(item));
        totalCents = money::addCents(totalCents, money::toCents(perYear));
        result.rises.push_back({item.key, item.label, c.from, c.to, c.diff, c.since, item.cadence, perYear});
    }
    // The sort is stable, so rises with the same yearly effect keep the order of `items`.
    std::stable_sort(result.rises.begin(), result.rises.end(),
                     [](const PriceRise& a, const PriceRise& b) { return a.perYear > b.perYear; });
    result.perYear = money::centsToDollars(totalCents);
    return result;
}

}  // namespace oxbel::analysis
