/*
 * Builds the Overview dashboard from the ledger and serialises it for the page. dashboardView
 * reads today and makes one scan over the transactions, which yields the financial year's month
 * buckets, account and profile balances, and the newest rows. It hands those parts to each card
 * builder in an order where later cards reuse earlier results. dashboardJson then maps every view
 * struct to the page's JSON shape, turning cent sums into dollar numbers where charts plot them.
 */
#include "core/views/dashboard.hpp"

#include "core/views/dashboard_scan.hpp"
#include "core/analysis/flow_summary.hpp"
#include "core/views/widget_order.hpp"
#include "core/dates/dates.hpp"
#include "core/ledger/categories.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

// Collects each card's key in display order, then lets orderedKeys merge those keys with the saved
// order stored under this row's name. The same name is given to the page, so a row's saved order
// and its drawn row share one key.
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
    // Metrics, charts and accounts rows are always added. Profiles and trading rows are added only
    // when they have cards, which keeps view.rows to the rows that are shown.
    rows.push_back(row("metrics", "", view.metrics, [](const Metric& m) { return m.label; }, saved));
    if (!view.profiles.empty())
        rows.push_back(row("profiles", "Profiles", view.profiles, [](const ProfileCard& p) { return p.name; }, saved));
    // The charts are fixed keys rather than cards, so their order can still be saved and restored
    // like any other row.
    const std::vector<std::string> charts{"category", "goal", "monthly"};
    rows.push_back(row("charts", "This month", charts, [](const std::string& k) { return k; }, saved));
    // Account rows use account ids as keys, so renaming an account keeps its place.
    rows.push_back(row("accounts", "Accounts", view.accounts.everyday, [](const AccountCard& a) { return a.id; }, saved));
    if (!view.accounts.trading.empty())
        rows.push_back(row("trading", "Invest & save accounts", view.accounts.trading,
                           [](const DepositCard& a) { return a.id; }, saved));
    return rows;
}

// The profile tree over today's month, today's financial year, or all time.
ProfileTree treeFor(const ledger::LedgerData& ledger, const FinancialYearMonths& months, std::string_view period) {
    // Any period other than "month" or "fy" falls back to every transaction and is passed on as
    // "all". An unexpected window string therefore still yields a tree.
    if (period == "month") return profileTree(months.thisMonth(), ledger, period);
    if (period != "fy") return profileTree(*ledger.transactions, ledger, "all");
    std::vector<ledger::TxPtr> year;
    // The financial year is the scan's month buckets joined in the order they are stored.
    for (const auto& month : months.transactions) year.insert(year.end(), month.begin(), month.end());
    return profileTree(year, ledger, period);
}

}  // namespace

Result<DashboardView> dashboardView(const ledger::LedgerData& ledger, const DashboardRequest& request) {
    auto today = dates::readRealDate(request.today);
    // Reading today is the only failure. Everything below works from the ledger as given.
    if (!today) return Result<DashboardView>::failure("Today's date could not be read.");
    const std::vector<ledger::TxPtr>& transactions = *ledger.transactions;
    DashboardScan scan = scanLedger(transactions, request.today, *ledger.accounts);
    const FinancialYearMonths& months = scan.months;
    const std::string& monthKey = months.thisMonthKey();
    analysis::FlowSummary thisMonth = analysis::flowSummary(months.thisMonth());

    DashboardView view;
    // today->month is 1-based, hence the -1 index: month 3 of 2025 gives "March 2025".
    view.month = std::string(dates::monthNames()[static_cast<std::size_t>(today->month - 1)]) + " " +
                 std::to_string(today->year);
    view.flow = flowBar(thisMonth);
    view.accounts = accountRows(ledger, scan.accountBalances, request.today, request.dateFormat);
    // metrics needs the everyday total, so accountRows must run first.
    view.metrics = metrics(thisMonth, view.accounts.totalBalance);
    view.profiles = profileCards(scan.profileBalanceCents, months.thisMonth(), ledger::profileList(ledger.settings));
    view.profileTree = treeFor(ledger, months, request.mapPeriod);
    view.categories = categoryBreakdown(months.thisMonth());
    // goalPlan needs the month key to find the previous month's stored rollover.
    view.goal = goalCard(goalPlan(thisMonth, ledger.settings, monthKey), ledger.settings);
    view.monthly = monthlyOverview(months, request.today);
    // The ticks are derived from the monthly figures, so those must already be in view.
    view.monthlyTicks = monthlyAxis(view.monthly);
    view.recent = recentRows(scan.newest, ledger, request.dateFormat);
    // Must stay last, because it reads the metrics, profiles, accounts and trading cards already
    // stored in view.
    view.rows = widgetRows(view, request.savedOrders);
    return view;
}

namespace {

json::Value texts(const std::vector<std::string>& items) {
    return arrayOf(items, [](const std::string& s) { return json::Value(s); });
}

json::Value flowJson(const FlowBar& flow) {
    return json::Object{
        {"segments", arrayOf(flow.segments, [](const FlowSegment& s) {
             return json::Value(json::Object{{"kind", s.kind}, {"width", s.width}, {"tooltip", s.tooltip}});
         })},
        {"earnt", flow.earnt},
        {"legend", arrayOf(flow.legend, [](const FlowLegendItem& l) {
             return json::Value(json::Object{{"label", l.label}, {"amount", l.amount}});
         })},
        {"overspent", flow.overspent},
    };
}

json::Value metricJson(const Metric& m) {
    return json::Object{{"label", m.label}, {"value", m.value}, {"sub", m.sub}, {"tone", m.tone}};
}

json::Value profileJson(const ProfileCard& p) {
    return json::Object{{"name", p.name}, {"color", p.color}, {"balance", p.balance},
                        {"negative", p.negative}, {"sub", p.sub}};
}

json::Value treeJson(const ProfileTree& tree) {
    // The link serialiser is declared once and captured by reference, so every branch writes its
    // links the same way.
    auto link = [](const TreeLink& l) {
        return json::Value(json::Object{{"accountId", l.accountId}, {"accountName", l.accountName}, {"tag", l.tag},
                                        {"net", l.net}, {"negative", l.negative}, {"flow", l.flow}});
    };
    return json::Object{
        {"period", tree.period},
        {"branches", arrayOf(tree.branches, [&](const TreeBranch& b) {
             return json::Value(json::Object{{"profile", b.profile}, {"color", b.color}, {"net", b.net},
                                             {"negative", b.negative}, {"kept", b.kept},
                                             {"links", arrayOf(b.links, link)}});
         })},
        {"note", tree.note},
    };
}

json::Value categoriesJson(const CategoryBreakdown& breakdown) {
    return json::Object{
        {"categories", arrayOf(breakdown.categories, [](const CategorySpend& c) {
             // The ring plots numbers, so cents are also sent as dollars (cents ÷ 100) beside the
             // formatted texts. The breakdown's totalCents is not sent.
             return json::Value(json::Object{{"name", c.name}, {"emoji", c.emoji}, {"color", c.color},
                                             {"dollars", static_cast<double>(c.cents) / 100}, {"amount", c.amount},
                                             {"exact", c.exact}, {"share", c.share}});
         })},
        {"empty", breakdown.empty},
    };
}

json::Value goalJson(const GoalCard& goal) {
    return json::Object{
        {"shares", goal.shares},
        {"basis", goal.basis},
        {"bars", arrayOf(goal.bars, [](const GoalBar& b) {
             return json::Value(json::Object{{"label", b.label}, {"figures", b.figures},
                                             {"progress", b.progress}, {"complete", b.complete}});
         })},
        {"note", goal.note},
    };
}

// Used by the monthly chart, which reads dollar numbers rather than formatted texts.
json::Value dollarsOf(std::int64_t cents) { return static_cast<double>(cents) / 100; }

json::Value monthJson(const MonthFlows& m) {
    return json::Object{{"key", m.key}, {"label", m.label}, {"income", dollarsOf(m.incomeCents)},
                        {"expenses", dollarsOf(m.expensesCents)}, {"invested", dollarsOf(m.investedCents)},
                        {"saved", dollarsOf(m.savedCents)}};
}

json::Value accountsJson(const AccountRows& rows) {
    return json::Object{
        {"everyday", arrayOf(rows.everyday, [](const AccountCard& a) {
             return json::Value(json::Object{{"id", a.id}, {"name", a.name}, {"tag", a.tag}, {"kind", a.kind},
                                             {"style", a.style}, {"fill", a.fill}, {"ink", a.ink},
                                             {"balance", a.balance}, {"negative", a.negative}, {"sub", a.sub},
                                             {"subTone", a.subTone}});
         })},
        {"trading", arrayOf(rows.trading, [](const DepositCard& a) {
             return json::Value(json::Object{{"id", a.id}, {"name", a.name}, {"tag", a.tag}, {"color", a.color},
                                             {"balance", a.balance}, {"negative", a.negative}});
         })},
    };
}

json::Value recentJson(const RecentRow& r) {
    return json::Object{{"id", r.id}, {"dateLong", r.dateLong}, {"dateShort", r.dateShort},
                        {"description", r.description}, {"deductible", r.deductible}, {"notes", r.notes},
                        {"account", r.account}, {"category", r.category}, {"profile", r.profile},
                        {"profileColor", r.profileColor}, {"amount", r.amount}, {"tone", r.tone}};
}

}  // namespace

// Emits only what the page reads. For example, the flow bar's incomeCents and the legend items'
// cents are left out, and tick dollars go out under "value".
json::Value dashboardJson(const DashboardView& view) {
    return json::Object{
        {"month", view.month},
        {"flow", flowJson(view.flow)},
        {"metrics", arrayOf(view.metrics, metricJson)},
        {"profiles", arrayOf(view.profiles, profileJson)},
        {"profileTree", treeJson(view.profileTree)},
        {"categories", categoriesJson(view.categories)},
        {"goal", goalJson(view.goal)},
        {"monthly", arrayOf(view.monthly, monthJson)},
        {"monthlyTicks", arrayOf(view.monthlyTicks, [](const AxisTick& t) {
             return json::Value(json::Object{{"value", t.dollars}, {"label", t.label}});
         })},
        {"accounts", accountsJson(view.accounts)},
        {"recent", arrayOf(view.recent, recentJson)},
        {"rows", arrayOf(view.rows, [](const WidgetRow& r) {
             return json::Value(json::Object{{"name", r.name}, {"title", r.title}, {"order", texts(r.order)}});
         })},
    };
}

}  // namespace oxbel::views
