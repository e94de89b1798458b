/*
 * Computes this month's invest and save goals and their shortfalls, formats them as the goal card,
 * and keeps the stored rollover map current. Each goal is income times its percent setting (25
 * when the setting is unset or unreadable), plus half of the rollover recorded for the previous
 * month. withGoalRollover recomputes last month's shortfall and returns updated settings only when
 * the stored entry must change.
 */
#include "core/views/dashboard_goals.hpp"

#include <algorithm>

#include "core/dates/dates.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::views {

namespace {

double percentSetting(const json::Value& settings, std::string_view key) {
    return json::lenientNumber(settings[key]).value_or(25);
}

std::int64_t shortfall(std::int64_t goal, std::int64_t done) {
    // The result is clamped to 0..2×goal, or to 0 when the goal is negative. With goal 300, done
    // 100 gives 200 and done 400 gives 0.
    return std::clamp<std::int64_t>(goal - done, 0, std::max<std::int64_t>(0, 2 * goal));
}

std::string whole(std::int64_t cents) { return "$" + money::formatWholeMoney(money::centsToDollars(cents)); }

GoalBar bar(const char* label, std::int64_t done, std::int64_t goal, double pct) {
    // Progress is capped at 100 and is 0 for a goal that is not positive. Done 150 of goal 200
    // gives "75%". Complete needs a positive goal that has been met.
    double progress = goal <= 0 ? 0 : std::min(100.0, static_cast<double>(done) / static_cast<double>(goal) * 100);
    return {label, whole(done) + " / " + whole(goal) + " (" + json::numberToString(pct) + "%)",
            json::numberToString(money::mathRound(progress)) + "%", goal > 0 && done >= goal};
}

}  // namespace

std::string previousMonthKey(std::string_view monthKey) {
    auto ym = dates::yearMonthOf(monthKey);
    if (!ym) return "";
    // Month 1 steps back to month 12 of the year before. An unreadable key gives "".
    return ym->month == 1 ? dates::monthKey(ym->year - 1, 12) : dates::monthKey(ym->year, ym->month - 1);
}

GoalPlan goalPlan(const analysis::FlowSummary& month, const json::Value& settings, std::string_view monthKey) {
    const json::Value& rollovers = settings["goalRollovers"];
    const json::Value* carried = rollovers.isObject() ? rollovers.find(previousMonthKey(monthKey)) : nullptr;
    // A missing or non-numeric rollover entry counts as 0.
    double rollover = carried ? json::lenientNumber(*carried).value_or(0) : 0;
    double income = month.earnedIncome;
    GoalPlan plan;
    plan.incomeCents = money::toCents(income);
    plan.rolloverCents = money::signedCents(rollover);
    // Income 4,000 at 25% with a rollover of 200 gives 1,000 + 100, so the goal is 1,100. The
    // other half of the rollover goes to the save goal.
    plan.investGoalCents = money::signedCents(income * percentSetting(settings, "investGoalPct") / 100 + rollover * 0.5);
    plan.saveGoalCents = money::signedCents(income * percentSetting(settings, "saveGoalPct") / 100 + rollover * 0.5);
    plan.investedCents = money::toCents(month.invested);
    plan.savedCents = money::toCents(month.saved);
    plan.investShortfallCents = shortfall(plan.investGoalCents, plan.investedCents);
    plan.saveShortfallCents = shortfall(plan.saveGoalCents, plan.savedCents);
    return plan;
}

GoalCard goalCard(const GoalPlan& plan, const json::Value& settings) {
    double investPct = percentSetting(settings, "investGoalPct");
    double savePct = percentSetting(settings, "saveGoalPct");
    GoalCard card;
    card.shares = json::numberToString(investPct) + "% invest · " + json::numberToString(savePct) + "% save";
    if (plan.incomeCents > 0) {
        card.basis = "Based on " + whole(plan.incomeCents) + " income this month";
        if (plan.rolloverCents > 0) card.basis += " · " + whole(plan.rolloverCents) + " rolled over";
    } else {
        card.basis = "No income recorded this month yet";
    }
    card.bars = {bar("Invest", plan.investedCents, plan.investGoalCents, investPct),
                 bar("Save", plan.savedCents, plan.saveGoalCents, savePct)};
    // The shortfall note appears only for a month with income, matching what withGoalRollover
    // carries.
    if (plan.incomeCents > 0 && (plan.investShortfallCents > 0 || plan.saveShortfallCents > 0)) {
        if (plan.investShortfallCents > 0) card.note += "Invest: " + whole(plan.investShortfallCents) + " short. ";
        if (plan.saveShortfallCents > 0) card.note += "Save: " + whole(plan.saveShortfallCents) + " short. ";
        card.note += "Shortfall rolls to next month.";
    }
    return card;
}

std::optional<json::Value> withGoalRollover(const json::Value& settings,
                                            const std::vector<ledger::TxPtr>& transactions,
                                            std::string_view today) {
    // The month key is the first seven characters of today. A short or unreadable today makes
    // previousMonthKey give "", which returns none.
    std::string lastMonth = previousMonthKey(today.substr(0, std::min<std::size_t>(7, today.size())));
    if (lastMonth.empty()) return std::nullopt;
    std::vector<ledger::TxPtr> rows;
    for (const ledger::TxPtr& tx : transactions)
        if (tx->date.starts_with(lastMonth)) rows.push_back(tx);
    GoalPlan plan = goalPlan(analysis::flowSummary(rows), settings, lastMonth);
    // Shortfalls carry only from a month that had income.
    std::int64_t carried = plan.incomeCents > 0 ? plan.investShortfallCents + plan.saveShortfallCents : 0;

    const json::Value& rollovers = settings["goalRollovers"];
    const json::Value* recorded = rollovers.isObject() ? rollovers.find(lastMonth) : nullptr;
    // With nothing to carry and nothing stored, the settings are unchanged.
    if (carried <= 0 && !recorded) return std::nullopt;
    // A stored number already equal in cents to the carry needs no rewrite.
    if (carried > 0 && recorded && recorded->isNumber() && money::signedCents(recorded->asNumber()) == carried)
        return std::nullopt;
    json::Value map = rollovers.isObject() ? rollovers : json::Value(json::Object{});
    // A positive carry writes last month's entry in dollars, and otherwise the stale entry is
    // removed. Only the goalRollovers member of the settings is replaced.
    map = carried > 0 ? json::withMember(map, lastMonth, json::Value(money::centsToDollars(carried)))
                      : json::withoutMember(map, lastMonth);
    return json::withMember(settings, "goalRollovers", map);
}

}  // namespace oxbel::views
