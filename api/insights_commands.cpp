// The insights screen's commands and the Overview's daily insight: parse, ask the core, answer its
// view model. The window and the Day/Week choice are device preferences; the answers about
// recurring payments are one undo step each through the ledger owner.

#include <array>

#include "api/command_helpers.hpp"
#include "api/ledger_session.hpp"
#include "core/analysis/recurring_decisions.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/records/versions.hpp"
#include "core/views/insights_screen.hpp"

namespace oxbel::api {

namespace {

constexpr std::string_view kPeriodPref = "oxbel_insights_period";
constexpr std::string_view kSpendPeriodPref = "oxbel_safe_period";

std::string storedPeriod(LedgerSession& s, std::string_view today) {
    auto stored = s.preferences.get(kPeriodPref);
    return stored ? *stored : views::defaultInsightsPeriod(today);
}

std::string spendPeriod(LedgerSession& s) { return s.preferences.get(kSpendPeriodPref).value_or("day"); }

Reply show(LedgerSession& s) {
    if (auto state = loadedLedger(s.owner); !state) return Reply::failure(state.error());
    const std::string today = s.clock.today();
    auto view = views::insightsView(*s.owner.state(), {today, userDateFormat(s.preferences), storedPeriod(s, today), spendPeriod(s)});
    if (!view) return Reply::failure(view.error());
    return *view;
}

Reply insightsView(LedgerSession& s, const json::Value&) { return show(s); }

// {choice: "key" | "year" | "month", value}: a quick entry's key, or a select's new value.
Reply choosePeriod(LedgerSession& s, const json::Value& args) {
    auto choice = textArg(args, "choice");
    if (!choice) return Reply::failure(choice.error());
    auto value = textArg(args, "value");
    if (!value) return Reply::failure(value.error());
    const std::string today = s.clock.today();
    auto key = views::chosenPeriod(*choice, *value, storedPeriod(s, today), today);
    if (!key) return Reply::failure("\"" + *choice + "\" is not a way to choose the window.");
    s.preferences.set(kPeriodPref, *key);
    return show(s);
}

using SettingsChange = Result<json::Value> (*)(const json::Value&, std::string_view, std::string_view, std::string_view);

// Writes one answer into `recurringDecisions` as the undo step `step`, then answers the screen.
Reply answer(LedgerSession& s, const json::Value& args, std::string_view field, SettingsChange change,
             std::string_view stamp, std::string_view step) {
    auto key = textArg(args, "key");
    if (!key) return Reply::failure(key.error());
    auto value = textArg(args, field);
    if (!value) return Reply::failure(value.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    auto settings = change((*state)->settings, *key, *value, stamp);
    if (!settings) return Reply::failure(settings.error());
    s.applyUndoable(std::string(step), [&](const ledger::LedgerPtr& current) {
        auto next = std::make_shared<ledger::LedgerData>(*current);
        next->settings = std::move(*settings);
        return ledger::LedgerPtr(std::move(next));
    }, {"recurringDecisions"});
    return show(s);
}

// {key, kind}
Reply decideKind(LedgerSession& s, const json::Value& args) {
    return answer(s, args, "kind", analysis::withRecurringKind, records::isoTime(s.clock.nowMs()), owner::kSortRecurringStep);
}

// {key, lapse: "cancelled" | "active" | "paused"}
Reply answerStopped(LedgerSession& s, const json::Value& args) {
    return answer(s, args, "lapse", analysis::withLapseAnswer, s.clock.today(), owner::kAnswerStoppedStep);
}

Reply dailyInsights(LedgerSession& s, const json::Value&) {
    if (auto state = loadedLedger(s.owner); !state) return Reply::failure(state.error());
    auto view = views::dailyInsightsView(*s.owner.state(), s.clock.today(), spendPeriod(s));
    if (!view) return Reply::failure(view.error());
    return *view;
}

constexpr std::array<std::pair<std::string_view, LedgerCommand>, 5> kCommands{{
    {"insights_view", insightsView},
    {"insights_period", choosePeriod},
    {"recurring_decide", decideKind},
    {"recurring_answer", answerStopped},
    {"daily_insights", dailyInsights},
}};

}  // namespace

void addInsightsCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
