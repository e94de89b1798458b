#include "core/views/dashboard.hpp"

#include "core/views/dashboard_scan.hpp"
#include "core/analysis/flow_summary.hpp"
#include "core/views/widget_order.hpp"
#include "core/dates/dates.hpp"
#include "core/ledger/categories.hpp"

namespace oxbel::views {

namespace {

template <typename Cards, typename KeyOf>
WidgetRow row(std::string name, std::string title, const Cards& cards, KeyOf keyOf,
              const json::Value& savedOrders) {
    std::vector<std::string> keys;
    for (const auto& card : cards) keys.push_back(keyOf(card));
    std::vector<std::string> order = orderedKeys(savedOrders[name], keys);
    return {std::move(name), std::move(title), std::move(order)};
}

std::vector<WidgetRow> widgetRows(const DashboardView& view, const json::Value& saved) {
    std::vector<WidgetRow> rows;
    rows.push_back(row("metrics", "", view.metrics, [](const Metric& m) { return m.label; }, saved));
    if (!view.profiles.empty())
        rows.push_back(row("profiles", "Profiles", view.profiles, [](const ProfileCard& p) { return p.name; }, saved));
    const std::vector<std::string> charts{"category", "goal", "monthly"};
    rows.push_back(row("charts", "This month", charts, [](const std::string& k) { return k; }, saved));
    rows.push_back(row("accounts", "Accounts", view.accounts.everyday, [](const AccountCard& a) { return a.id; }, saved));
    if (!view.accounts.trading.empty())
        rows.push_back(row("trading", "Invest & save accounts", view.accounts.trading,
                           [](const DepositCard& a) { return a.id; }, saved));
    return rows;
}

// The profile tree over today's month, today's financial year, or all time.
ProfileTree treeFor(const ledger::LedgerData& ledger, const FinancialYearMonths& months, std::string_view period) {
    if (period == "month") return profileTree(months.thisMonth(), ledger, period);
    if (period != "fy") return profileTree(*ledger.transactions, ledger, "all");
    std::vector<ledger::TxPtr> year;
    for (const auto& month : months.transactions) year.insert(year.end(), month.begin(), month.end());
    return profileTree(year, ledger, period);
}

}  // namespace

Result<DashboardView> dashboardView(const ledger::LedgerData& ledger, const DashboardRequest& request) {
    auto today = dates::readRealDate(request.today);
    if (!today) return Result<DashboardView>::failure("Today's date could not be read.");
    const std::vector<ledger::TxPtr>& transactions = *ledger.transactions;
    DashboardScan scan = scanLedger(transactions, request.today, *ledger.accounts);
    const FinancialYearMonths& months = scan.months;
    const std::string& monthKey = months.thisMonthKey();
    analysis::FlowSummary thisMonth = analysis::flowSummary(months.thisMonth());

    DashboardView view;
    view.month = std::string(dates::monthNames()[static_cast<std::size_t>(today->month - 1)]) + " " +
                 std::to_string(today->year);
    view.flow = flowBar(thisMonth);
    view.accounts = accountRows(ledger, scan.accountBalances, request.today, request.dateFormat);
    view.metrics = metrics(thisMonth, view.accounts.totalBalance);
    view.profiles = profileCards(scan.profileBalanceCents, months.thisMonth(), ledger::profileList(ledger.settings));
    view.profileTree = treeFor(ledger, months, request.mapPeriod);
    view.categories = categoryBreakdown(months.thisMonth());
    view.goal = goalCard(goalPlan(thisMonth, ledger.settings, monthKey), ledger.settings);
    view.monthly = monthlyOverview(months, request.today);
    view.recent = recentRows(scan.newest, ledger, request.dateFormat);
    view.rows = widgetRows(view, request.savedOrders);
    return view;
}

}  // namespace oxbel::views
