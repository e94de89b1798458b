/*
 * Sums this month's spending per category in whole cents and sorts the categories largest first.
 * It then gives each category its emoji, a colour, whole-dollar and exact amount texts, and its
 * share of the month's total.
 */
#include "core/views/dashboard_categories.hpp"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "core/analysis/flow_summary.hpp"
#include "core/ledger/categories.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::views {

namespace {

constexpr std::array<std::string_view, 8> kNeutralPalette{
    "#94a3b8", "#64748b", "#6b7280", "#71717a", "#78716c", "#737373", "#a1a1aa", "#9ca3af"};
// The ring shows this many leading categories. Neutral colours for those count from palette slot
// 0, while later categories start at slot 6 and wrap modulo 8. Uncoloured categories at positions
// 0, 2 and 7 get slots 0, 1 and 6.
constexpr std::size_t kRingSize = 6;

}  // namespace

CategoryBreakdown categoryBreakdown(const std::vector<ledger::TxPtr>& month) {
    CategoryBreakdown result;
    std::unordered_map<std::string_view, std::size_t> index;
    for (const ledger::TxPtr& tx : month) {
        if (!analysis::isSpending(*tx)) continue;
        std::string_view name = tx->category.empty() ? ledger::kUncategorised : std::string_view(tx->category);
        // The index is recorded on first sight. The key views either the transaction's category or
        // the constant, both of which stay alive while the map is in use.
        auto [it, added] = index.try_emplace(name, result.categories.size());
        if (added) result.categories.push_back({std::string(name), "", "", 0, "", "", ""});
        std::int64_t& cents = result.categories[it->second].cents;
        cents = money::addCents(cents, money::toCents(tx->amount));
        result.totalCents = money::addCents(result.totalCents, money::toCents(tx->amount));
    }
    // A stable sort keeps first-appearance order for equal totals.
    std::stable_sort(result.categories.begin(), result.categories.end(),
                     [](const CategorySpend& a, const CategorySpend& b) { return a.cents > b.cents; });
    std::size_t ringNeutral = 0, laterNeutral = kRingSize;
    for (std::size_t i = 0; i < result.categories.size(); ++i) {
        CategorySpend& c = result.categories[i];
        const ledger::BuiltInCategory* builtIn = ledger::findBuiltInCategory(c.name);
        if (builtIn) c.emoji = builtIn->emoji;
        if (builtIn && !builtIn->color.empty()) c.color = builtIn->color;
        else c.color = kNeutralPalette[(i < kRingSize ? ringNeutral++ : laterNeutral++) % kNeutralPalette.size()];
        double dollars = money::centsToDollars(c.cents);
        c.amount = "$" + money::formatWholeMoney(dollars);
        c.exact = "$" + money::formatMoney(dollars);
        // When formatPercentOf gives no result, the share reads "0%".
        c.share = money::formatPercentOf(dollars, money::centsToDollars(result.totalCents)).value_or("0%");
    }
    if (result.categories.empty()) result.empty = "No expenses this month.";
    return result;
}

}  // namespace oxbel::views
