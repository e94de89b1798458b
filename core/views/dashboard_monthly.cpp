/*
 * Turns the financial year's month buckets into chart rows and sizes the vertical axis for them.
 * monthlyOverview summarises each begun or already-populated month through the shared flow
 * summary, and monthlyAxis then takes the largest of the four figures across those rows to choose
 * its ticks.
 */
#include "core/views/dashboard_monthly.hpp"

#include <algorithm>
#include <cmath>

#include "core/analysis/flow_summary.hpp"
#include "core/dates/dates.hpp"
#include "core/money/number_format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::views {

namespace {

std::string monthLabel(std::string_view key) {
    auto ym = dates::yearMonthOf(key);
    // Three-letter month name plus the key's two-digit year, so "2024-07" gives "Jul '24"; relies
    // on the key being a readable YYYY-MM.
    std::string label(dates::monthNames()[static_cast<std::size_t>(ym->month - 1)].substr(0, 3));
    return label + " '" + std::string(key.substr(2, 2));
}

constexpr int kSteps = 4;
constexpr double kEmptyTop = 100;

// The least of 1, 2 or 5 times a power of ten (at least 1) that is at least `dollars`.
double niceStep(double dollars) {
    // For 225: power climbs to 100, then 1×100 and 2×100 fall short and 5×100 = 500 is returned.
    double power = 1;
    while (power * 10 <= dollars) power *= 10;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= dollars) return m * power;
    return 10 * power;
}

std::string axisLabel(double dollars) {
    if (dollars >= 1000) return "$" + money::formatNumber(dollars / 1000, 0, 0) + "k";
    return "$" + money::formatNumber(dollars, 0, 0);
}

}  // namespace

std::vector<AxisTick> monthlyAxis(const std::vector<MonthFlows>& months) {
    std::int64_t topCents = 0;
    for (const MonthFlows& m : months)
        topCents = std::max({topCents, m.incomeCents, m.expensesCents, m.investedCents, m.savedCents});
    const double top = topCents == 0 ? kEmptyTop : money::centsToDollars(topCents);
    double step = niceStep(top / kSteps);
    // Example: top $900 gives niceStep(225) = 500, and ceil(900/500)·500 = 1000 reaches a
    // thousand, so the step becomes 1000 and the ticks are $0 and $1k.
    if (step < 1000 && std::ceil(top / step) * step >= 1000) step = 1000;
    const int count = static_cast<int>(std::ceil(top / step));
    std::vector<AxisTick> ticks;
    for (int i = 0; i <= count; ++i) ticks.push_back({i * step, axisLabel(i * step)});
    return ticks;
}

std::vector<MonthFlows> monthlyOverview(const FinancialYearMonths& months, std::string_view today) {
    std::vector<MonthFlows> shown;
    for (std::size_t i = 0; i < months.keys.size(); ++i) {
        const std::string& key = months.keys[i];
        // Plain string comparison works because both sides are YYYY-MM-DD: the month has begun
        // once its first day is not after today.
        bool begun = key + "-01" <= today;
        if (!begun && months.transactions[i].empty()) continue;
        analysis::FlowSummary f = analysis::flowSummary(months.transactions[i]);
        shown.push_back({key, monthLabel(key), money::toCents(f.earnedIncome), money::toCents(f.spent),
                         money::toCents(f.invested), money::toCents(f.saved)});
    }
    return shown;
}

}  // namespace oxbel::views
