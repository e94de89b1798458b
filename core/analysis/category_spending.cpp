/*
 * Totals spending per category in whole cents, keeping categories in first-seen order through a
 * name-to-position map, then sorting them by name in locale order so the result does not depend on
 * row order.
 */
#include "core/analysis/category_spending.hpp"

#include <algorithm>
#include <unordered_map>

#include "core/analysis/flow_summary.hpp"
#include "core/ledger/categories.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::analysis {

std::vector<CategorySpending> spendingByCategory(std::span<const ledger::TxPtr> transactions) {
    std::vector<CategorySpending> totals;
    std::unordered_map<std::string_view, std::size_t> index;
    for (const ledger::TxPtr& tx : transactions) {
        if (!isSpending(*tx)) continue;
        const std::string_view name = tx->category.empty() ? ledger::kUncategorised : std::string_view(tx->category);
        // A name seen before keeps its slot; a new name gets the next position in `totals`, so map
        // values always index valid entries.
        auto [it, added] = index.try_emplace(name, totals.size());
        if (added) totals.push_back({std::string(name), 0});
        std::int64_t& cents = totals[it->second].cents;
        // toCents rounds the absolute amount, so each spending row adds positive cents whatever
        // sign its amount is stored with.
        cents = money::addCents(cents, money::toCents(tx->amount));
    }
    std::sort(totals.begin(), totals.end(), [](const CategorySpending& a, const CategorySpending& b) {
        return text::compareInLocale(a.category, b.category) < 0;
    });
    return totals;
}

}  // namespace oxbel::analysis
