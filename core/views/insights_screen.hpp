#pragma once
// The insights screen as plain data: one reporting window read as sentences, the recurring cards,
// safe to spend, and the period picker that chooses the window.
//
// Invariants:
// - Every figure is worked out from the ledger on the spot; the only inputs besides it are today,
//   the date format, the stored window key and the stored Day/Week choice.
// - Recurring detection runs once per view, with the user's decisions and today, and feeds every
//   card that reads it (safe to spend included), so a decision shows everywhere at once.
// - A card that its condition leaves out is null; lists are always present.
// - The year in review is not part of this view.

#include <string>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct InsightsRequest {
    std::string today;        // YYYY-MM-DD, the local day
    std::string dateFormat;   // "iso", "dmy", "mdy" or "slash"
    std::string periodKey;    // the window
    std::string spendPeriod;  // "day" or "week"; anything else reads as "day"
};

// The window the screen opens on when none is stored: today's month.
std::string defaultInsightsPeriod(std::string_view today);

// What the picker's choices turn into, from the current key: a quick entry ("key"), the year
// select ("year") or the month select ("month"). None for an unknown choice.
std::optional<std::string> chosenPeriod(std::string_view choice, std::string_view value, std::string_view currentKey,
                                        std::string_view today);

// The view model as the page reads it (ui/src/viewmodels.ts, `InsightsView`).
Result<json::Value> insightsView(const ledger::LedgerData& ledger, const InsightsRequest& request);

// The Overview's "Today" card: the daily insights in carousel order (`DailyInsightsView`).
Result<json::Value> dailyInsightsView(const ledger::LedgerData& ledger, std::string_view today,
                                      std::string_view spendPeriod);

}  // namespace oxbel::views
