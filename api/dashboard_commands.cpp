// The dashboard's and the budget caps' commands: parse, ask the core, answer its view model as
// JSON. Changes go through the ledger owner's setState, one step each.

#include <array>

#include "api/command_helpers.hpp"
#include "api/ledger_session.hpp"
#include "core/analysis/budget_caps.hpp"
#include "core/analysis/budget_caps_screen.hpp"
#include "core/analysis/dashboard.hpp"
#include "core/analysis/dashboard_goals.hpp"
#include "core/analysis/quick_view.hpp"

namespace oxbel::api {

namespace {

constexpr std::array<std::string_view, 5> kRowNames{"metrics", "profiles", "charts", "accounts", "trading"};

json::Value flowJson(const analysis::FlowBar& flow) {
    return json::Object{
        {"segments", arrayOf(flow.segments, [](const analysis::FlowSegment& s) {
             return json::Value(json::Object{{"kind", s.kind}, {"width", s.width}, {"tooltip", s.tooltip}});
         })},
        {"earnt", flow.earnt},
        {"legend", arrayOf(flow.legend, [](const analysis::FlowLegendItem& l) {
             return json::Value(json::Object{{"label", l.label}, {"amount", l.amount}});
         })},
        {"overspent", flow.overspent},
    };
}

json::Value metricJson(const analysis::Metric& m) {
    return json::Object{{"label", m.label}, {"value", m.value}, {"sub", m.sub}, {"tone", m.tone}};
}

json::Value profileJson(const analysis::ProfileCard& p) {
    return json::Object{{"name", p.name}, {"color", p.color}, {"balance", p.balance},
                        {"negative", p.negative}, {"sub", p.sub}};
}

json::Value treeJson(const analysis::ProfileTree& tree) {
    auto link = [](const analysis::TreeLink& l) {
        return json::Value(json::Object{{"accountId", l.accountId}, {"accountName", l.accountName}, {"tag", l.tag},
                                        {"net", l.net}, {"negative", l.negative}, {"flow", l.flow}});
    };
    return json::Object{
        {"period", tree.period},
        {"branches", arrayOf(tree.branches, [&](const analysis::TreeBranch& b) {
             return json::Value(json::Object{{"profile", b.profile}, {"color", b.color}, {"net", b.net},
                                             {"negative", b.negative}, {"kept", b.kept},
                                             {"links", arrayOf(b.links, link)}});
         })},
        {"note", tree.note},
    };
}

json::Value categoriesJson(const analysis::CategoryBreakdown& breakdown) {
    return json::Object{
        {"categories", arrayOf(breakdown.categories, [](const analysis::CategorySpend& c) {
             return json::Value(json::Object{{"name", c.name}, {"emoji", c.emoji}, {"color", c.color},
                                             {"dollars", static_cast<double>(c.cents) / 100}, {"amount", c.amount},
                                             {"exact", c.exact}, {"share", c.share}});
         })},
        {"empty", breakdown.empty},
    };
}

json::Value goalJson(const analysis::GoalCard& goal) {
    return json::Object{
        {"shares", goal.shares},
        {"basis", goal.basis},
        {"bars", arrayOf(goal.bars, [](const analysis::GoalBar& b) {
             return json::Value(json::Object{{"label", b.label}, {"figures", b.figures},
                                             {"progress", b.progress}, {"complete", b.complete}});
         })},
        {"note", goal.note},
    };
}

json::Value dollarsOf(std::int64_t cents) { return static_cast<double>(cents) / 100; }

json::Value monthJson(const analysis::MonthFlows& m) {
    return json::Object{{"key", m.key}, {"label", m.label}, {"income", dollarsOf(m.incomeCents)},
                        {"expenses", dollarsOf(m.expensesCents)}, {"invested", dollarsOf(m.investedCents)},
                        {"saved", dollarsOf(m.savedCents)}};
}

json::Value accountsJson(const analysis::AccountRows& rows) {
    return json::Object{
        {"everyday", arrayOf(rows.everyday, [](const analysis::AccountCard& a) {
             return json::Value(json::Object{{"id", a.id}, {"name", a.name}, {"tag", a.tag}, {"kind", a.kind},
                                             {"style", a.style}, {"fill", a.fill}, {"ink", a.ink},
                                             {"balance", a.balance}, {"negative", a.negative}, {"sub", a.sub},
                                             {"subTone", a.subTone}});
         })},
        {"trading", arrayOf(rows.trading, [](const analysis::DepositCard& a) {
             return json::Value(json::Object{{"id", a.id}, {"name", a.name}, {"tag", a.tag}, {"color", a.color},
                                             {"balance", a.balance}, {"negative", a.negative}});
         })},
    };
}

json::Value recentJson(const analysis::RecentRow& r) {
    return json::Object{{"id", r.id}, {"dateLong", r.dateLong}, {"dateShort", r.dateShort},
                        {"description", r.description}, {"deductible", r.deductible}, {"notes", r.notes},
                        {"account", r.account}, {"category", r.category}, {"profile", r.profile},
                        {"profileColor", r.profileColor}, {"amount", r.amount}, {"tone", r.tone}};
}

json::Value dashboardJson(const analysis::DashboardView& view) {
    return json::Object{
        {"month", view.month},
        {"flow", flowJson(view.flow)},
        {"metrics", arrayOf(view.metrics, metricJson)},
        {"profiles", arrayOf(view.profiles, profileJson)},
        {"profileTree", treeJson(view.profileTree)},
        {"categories", categoriesJson(view.categories)},
        {"goal", goalJson(view.goal)},
        {"monthly", arrayOf(view.monthly, monthJson)},
        {"accounts", accountsJson(view.accounts)},
        {"recent", arrayOf(view.recent, recentJson)},
        {"rows", arrayOf(view.rows, [](const analysis::WidgetRow& r) {
             return json::Value(json::Object{{"name", r.name}, {"title", r.title}, {"order", texts(r.order)}});
         })},
    };
}

json::Value quickViewJson(const analysis::QuickView& q) {
    return json::Object{
        {"kind", q.kind},
        {"name", q.name},
        {"color", q.color},
        {"years", arrayOf(q.years, [](const analysis::QuickYear& y) {
             return json::Value(json::Object{{"year", y.year}, {"label", y.label}});
         })},
        {"year", q.year},
        {"line", q.line},
        {"figures", arrayOf(q.figures, [](const analysis::QuickFigure& f) {
             return json::Value(json::Object{{"label", f.label}, {"value", f.value}, {"tone", f.tone}});
         })},
        {"balanceLabel", q.balanceLabel},
        {"balance", q.balance},
        {"topSpending", arrayOf(q.topSpending, [](const std::pair<std::string, std::string>& t) {
             return json::Value(json::Object{{"category", t.first}, {"amount", t.second}});
         })},
    };
}

json::Value choicesJson(const std::vector<analysis::CapChoice>& choices) {
    return arrayOf(choices, [](const analysis::CapChoice& c) {
        return json::Value(json::Object{{"value", c.value}, {"label", c.label}});
    });
}

json::Value capsJson(const analysis::CapsScreen& screen) {
    return json::Object{
        {"categories", choicesJson(screen.categories)},
        {"periods", choicesJson(screen.periods)},
        {"overHeading", screen.overHeading},
        {"overLines", arrayOf(screen.overLines, [](const analysis::CapOverLine& l) {
             return json::Value(json::Object{{"category", l.category}, {"figures", l.figures}, {"excess", l.excess}});
         })},
        {"cards", arrayOf(screen.cards, [](const analysis::CapCard& c) {
             return json::Value(json::Object{{"category", c.category}, {"emoji", c.emoji}, {"over", c.over},
                                             {"spent", c.spent}, {"of", c.of}, {"width", c.width},
                                             {"bar", c.bar}, {"window", c.window}, {"used", c.used}});
         })},
        {"empty", screen.empty},
    };
}

std::string preference(ports::DevicePreferences& preferences, std::string_view key, std::string_view fallback) {
    auto value = preferences.get(key);
    return value ? *value : std::string(fallback);
}

// Each row's saved card order; a stored text that is not JSON is no order.
json::Value savedOrders(ports::DevicePreferences& preferences) {
    json::Object orders;
    for (std::string_view row : kRowNames) {
        auto stored = preferences.get("oxbel_order_row_" + std::string(row));
        if (!stored) continue;
        auto parsed = json::parse(*stored);
        if (parsed) orders.emplace_back(std::string(row), std::move(*parsed.value));
    }
    return orders;
}

// One change that replaces the settings blob.
void setSettings(LedgerSession& session, json::Value settings) {
    session.apply([&](const ledger::LedgerPtr& current) {
        auto next = std::make_shared<ledger::LedgerData>(*current);
        next->settings = std::move(settings);
        return ledger::LedgerPtr(std::move(next));
    });
}

// Opening the dashboard in a later month carries the finished month's shortfall forward, so the
// goal card's promise holds; the core decides whether there is anything to record.
void recordGoalRollover(LedgerSession& session, std::string_view today) {
    const ledger::LedgerPtr& state = session.owner.state();
    if (auto settings = analysis::withGoalRollover(state->settings, *state->transactions, today))
        setSettings(session, std::move(*settings));
}

Reply capsView(LedgerSession& ledger) {
    auto state = loadedLedger(ledger.owner);
    if (!state) return Reply::failure(state.error());
    return capsJson(analysis::capsScreen(**state, ledger.clock.today()));
}

Reply dashboardView(LedgerSession& ledger, const json::Value&) {
    if (auto state = loadedLedger(ledger.owner); !state) return Reply::failure(state.error());
    const std::string today = ledger.clock.today();
    recordGoalRollover(ledger, today);
    analysis::DashboardRequest request{
        today,
        userDateFormat(ledger.preferences),
        preference(ledger.preferences, "oxbel_map_period", "month"),
        savedOrders(ledger.preferences),
    };
    auto view = analysis::dashboardView(*ledger.owner.state(), request);
    if (!view) return Reply::failure(view.error());
    return dashboardJson(*view);
}

// {kind: "profile" | "account", key, year?}
Reply quickView(LedgerSession& ledger, const json::Value& args) {
    auto kind = textArg(args, "kind");
    if (!kind) return Reply::failure(kind.error());
    auto key = textArg(args, "key");
    if (!key) return Reply::failure(key.error());
    std::optional<int> year;
    if (args["year"].isNumber()) year = static_cast<int>(args["year"].asNumber());
    auto state = loadedLedger(ledger.owner);
    if (!state) return Reply::failure(state.error());
    auto view = analysis::quickView(**state, *kind, *key, year, ledger.clock.today());
    if (!view) return Reply::failure("That account no longer exists.");
    return quickViewJson(*view);
}

// {category, limit, period}: the limit as typed; answers the screen afresh.
Reply setCap(LedgerSession& ledger, const json::Value& args) {
    auto category = textArg(args, "category");
    if (!category) return Reply::failure(category.error());
    auto limit = textArg(args, "limit");
    if (!limit) return Reply::failure(limit.error());
    auto period = textArg(args, "period");
    if (!period) return Reply::failure(period.error());
    auto state = loadedLedger(ledger.owner);
    if (!state) return Reply::failure(state.error());
    auto settings = analysis::withCap((*state)->settings, *category, *limit, *period, ledger.clock.today());
    if (!settings) return Reply::failure(settings.error());
    setSettings(ledger, std::move(*settings));
    return capsView(ledger);
}

// {category}
Reply removeCap(LedgerSession& ledger, const json::Value& args) {
    auto category = textArg(args, "category");
    if (!category) return Reply::failure(category.error());
    auto state = loadedLedger(ledger.owner);
    if (!state) return Reply::failure(state.error());
    setSettings(ledger, analysis::withoutCap((*state)->settings, *category));
    return capsView(ledger);
}

constexpr std::array<std::pair<std::string_view, LedgerCommand>, 5> kCommands{{
    {"dashboard_view", dashboardView},
    {"dashboard_quick_view", quickView},
    {"budget_caps_view", [](LedgerSession& ledger, const json::Value&) { return capsView(ledger); }},
    {"budget_cap_set", setCap},
    {"budget_cap_remove", removeCap},
}};

}  // namespace

void addDashboardCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
