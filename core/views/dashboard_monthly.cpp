#include "core/views/dashboard_monthly.hpp"

#include "core/analysis/flow_summary.hpp"
#include "core/dates/dates.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::views {

namespace {

std::string monthLabel(std::string_view key) {
    auto ym = dates::yearMonthOf(key);
    std::string label(dates::monthNames()[static_cast<std::size_t>(ym->month - 1)].substr(0, 3));
    return label + " '" + std::string(key.substr(2, 2));
}

}  // namespace

std::vector<MonthFlows> monthlyOverview(const FinancialYearMonths& months, std::string_view today) {
    std::vector<MonthFlows> shown;
    for (std::size_t i = 0; i < months.keys.size(); ++i) {
        const std::string& key = months.keys[i];
        bool begun = key + "-01" <= today;
        if (!begun && months.transactions[i].empty()) continue;
        analysis::FlowSummary f = analysis::flowSummary(months.transactions[i]);
        shown.push_back({key, monthLabel(key), money::toCents(f.earnedIncome), money::toCents(f.spent),
                         money::toCents(f.invested), money::toCents(f.saved)});
    }
    return shown;
}

}  // namespace oxbel::views
