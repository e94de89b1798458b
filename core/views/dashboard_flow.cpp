/*
 * Turns a month's flow summary into the money-flow bar: an EARNT text, a three-item legend in
 * whole dollars, and segments whose widths are percents of earned income.
 */
#include "core/views/dashboard_flow.hpp"

#include <algorithm>

#include "core/money/format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::views {

namespace {

std::string wholeDollars(double v) { return "$" + money::formatWholeMoney(v); }

// Clamping keeps each width between 0 and 100 even for a negative or oversized part.
double shareOf(double part, double whole) { return std::clamp(part / whole * 100, 0.0, 100.0); }

void addSegment(FlowBar& bar, const char* kind, double width) {
    if (width > 0) bar.segments.push_back({kind, money::toFixed(width, 1), ""});
}

}  // namespace

FlowBar flowBar(const analysis::FlowSummary& month) {
    FlowBar bar;
    bar.incomeCents = money::toCents(month.earnedIncome);
    bar.earnt = "EARNT $" + money::formatMoney(month.earnedIncome);
    bar.legend = {
        {"Spent", wholeDollars(month.spent), money::toCents(month.spent)},
        {"Invested", wholeDollars(month.invested), money::toCents(month.invested)},
        {"Saved", wholeDollars(month.saved), money::toCents(month.saved)},
    };
    // Spending and income are compared in cents, so the red segment and the overspent text rest on
    // one test.
    bool over = money::toCents(month.spent) > bar.incomeCents;
    auto percentSpent = money::formatPercentOf(month.spent, month.earnedIncome);
    // The overspent text also needs formatPercentOf to give a result.
    if (over && percentSpent) bar.overspent = *percentSpent + " spent";

    // This is checked before over, so with no income the bar stays neutral even when money was
    // spent.
    if (month.earnedIncome <= 0) {
        bar.segments.push_back({"neutral", "100.0", ""});
    } else if (over) {
        bar.segments.push_back({"over", "100.0", bar.overspent});
    } else {
        double spent = shareOf(month.spent, month.earnedIncome);
        double invested = shareOf(month.invested, month.earnedIncome);
        double saved = shareOf(month.saved, month.earnedIncome);
        addSegment(bar, "spent", spent);
        addSegment(bar, "invested", invested);
        addSegment(bar, "saved", saved);
        // Income 4,000 with spending 1,500, investing 1,000 and saving 500 gives widths 37.5,
        // 25.0, 12.5 and 25.0 left.
        addSegment(bar, "left", std::clamp(100 - spent - invested - saved, 0.0, 100.0));
    }
    return bar;
}

}  // namespace oxbel::views
