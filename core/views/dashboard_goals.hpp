#pragma once
// The invest and save goals of the month, and the shortfall carried into the next month.
//
// Invariants:
// - A goal is a share of this month's earned income (`investGoalPct`, `saveGoalPct`, 25 each by
//   default) plus half of the previous month's carried shortfall (`goalRollovers`, month key →
//   dollars) for each of the two goals.
// - A shortfall is the goal minus what was done, never below 0 nor above twice the goal.
// - The card promises "Shortfall rolls to next month.", so last month's shortfall is recorded in
//   `goalRollovers` while the following month runs, and recomputed each time the dashboard is
//   built in it: a statement of last month imported late still corrects what is carried. Once
//   the following month has ended the entry is frozen, so a month's goals never change after it.
// - Figures are taken in whole cents.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis/flow_summary.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct GoalPlan {
    std::int64_t incomeCents = 0;
    std::int64_t rolloverCents = 0;
    std::int64_t investGoalCents = 0;
    std::int64_t saveGoalCents = 0;
    std::int64_t investedCents = 0;
    std::int64_t savedCents = 0;
    std::int64_t investShortfallCents = 0;
    std::int64_t saveShortfallCents = 0;
};

// The goals of the month `monthKey` (YYYY-MM) whose flows are `month`.
GoalPlan goalPlan(const analysis::FlowSummary& month, const json::Value& settings, std::string_view monthKey);

struct GoalBar {
    std::string label;     // "Invest" or "Save"
    std::string figures;   // "$120 / $250 (25%)"
    std::string progress;  // "48%"
    bool complete = false;
};

struct GoalCard {
    std::string shares;  // "25% invest · 25% save"
    std::string basis;   // "Based on $1,000 income this month · $80 rolled over"
    std::vector<GoalBar> bars;
    std::string note;    // "Invest: $130 short. Shortfall rolls to next month.", or ""
};

GoalCard goalCard(const GoalPlan& plan, const json::Value& settings);

// The month before `monthKey` (YYYY-MM): January steps back to December of the year before.
std::string previousMonthKey(std::string_view monthKey);

// Settings with `goalRollovers` brought up to date for last month (the month before `today`,
// YYYY-MM-DD): its shortfall when it had earned income and fell short, else no entry. None when
// the recorded entry already says so.
std::optional<json::Value> withGoalRollover(const json::Value& settings,
                                            const std::vector<ledger::TxPtr>& transactions,
                                            std::string_view today);

}  // namespace oxbel::views
