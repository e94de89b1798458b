// The dashboard's and the budget caps' commands: parse, ask the core, answer its view model as
// JSON. Changes go through the ledger owner's setState, one step each.

#include <array>

#include "api/command_helpers.hpp"
#include "api/ledger_session.hpp"
#include "core/analysis/budget_caps.hpp"
#include "core/views/budget_caps_screen.hpp"
#include "core/views/dashboard.hpp"
#include "core/views/dashboard_goals.hpp"
#include "core/views/quick_view.hpp"

namespace oxbel::api {

namespace {

constexpr std::array<std::string_view, 5> kRowNames{"metrics", "profiles", "charts", "accounts", "trading"};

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

// Building the dashboard keeps last month's carried shortfall up to date, so the goal card's
// promise holds even for rows imported late; the core decides whether anything changed.
void recordGoalRollover(LedgerSession& session, std::string_view today) {
    const ledger::LedgerPtr& state = session.owner.state();
    if (auto settings = views::withGoalRollover(state->settings, *state->transactions, today))
        setSettings(session, std::move(*settings));
}

Reply capsView(LedgerSession& ledger) {
    auto state = loadedLedger(ledger.owner);
    if (!state) return Reply::failure(state.error());
    return views::capsJson(views::capsScreen(**state, ledger.clock.today()));
}

Reply dashboardView(LedgerSession& ledger, const json::Value&) {
    if (auto state = loadedLedger(ledger.owner); !state) return Reply::failure(state.error());
    const std::string today = ledger.clock.today();
    recordGoalRollover(ledger, today);
    views::DashboardRequest request{
        today,
        userDateFormat(ledger.preferences),
        preference(ledger.preferences, "oxbel_map_period", "month"),
        savedOrders(ledger.preferences),
    };
    auto view = views::dashboardView(*ledger.owner.state(), request);
    if (!view) return Reply::failure(view.error());
    return views::dashboardJson(*view);
}

// {kind: "profile" | "account", key, year?: a year from 1 to 9999; one not offered reads as the current}
Reply quickView(LedgerSession& ledger, const json::Value& args) {
    auto kind = textArg(args, "kind");
    if (!kind) return Reply::failure(kind.error());
    auto key = textArg(args, "key");
    if (!key) return Reply::failure(key.error());
    std::optional<int> year;
    if (!args["year"].isNull()) {
        auto given = wholeNumberArg(args, "year", 1, 9999);
        if (!given) return Reply::failure(given.error());
        year = static_cast<int>(*given);
    }
    auto state = loadedLedger(ledger.owner);
    if (!state) return Reply::failure(state.error());
    auto view = views::quickView(**state, *kind, *key, year, ledger.clock.today());
    if (!view) return Reply::failure(std::string(views::kQuickViewGone));
    return views::quickViewJson(*view);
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
