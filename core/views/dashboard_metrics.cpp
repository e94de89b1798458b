/*
 * Builds the four headline cards in a fixed order from one month's flow summary and a balance
 * figure, each pairing display text with its value in whole cents; Net flow's subtitle and tone
 * follow its sign.
 */
#include "core/views/dashboard_metrics.hpp"

#include "core/money/rounding.hpp"
#include "core/money/format.hpp"

namespace oxbel::views {

std::vector<Metric> metrics(const analysis::FlowSummary& month, double totalBalance) {
    // Rounded once, so the tone test uses the same cents the card carries; exactly 0 counts as
    // Surplus and green.
    std::int64_t net = money::signedCents(month.netCashFlow);
    return {
        {"Total balance", money::formatSignedMoney(totalBalance, false, money::formatWholeMoney),
         "Opening + net flow", "normal", money::signedCents(totalBalance)},
        {"Income", "$" + money::formatWholeMoney(month.earnedIncome), "This month", "green",
         money::toCents(month.earnedIncome)},
        {"Spent", "$" + money::formatWholeMoney(month.spent), "Excl. invest & savings", "normal",
         money::toCents(month.spent)},
        {"Net flow", money::formatSignedMoney(month.netCashFlow, true, money::formatWholeMoney),
         net >= 0 ? "Surplus" : "Deficit", net >= 0 ? "green" : "red", net},
    };
}

}  // namespace oxbel::views
