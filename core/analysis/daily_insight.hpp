#pragma once
// Today's plain-language insight: twelve rules over the ledger, each yielding at most one insight,
// and the choice of which one opens the day.
//
// Invariants:
// - Every rule is judged on its own; a rule that fails yields nothing and never stops the others.
// - Insights are ordered by weight, largest first, equal weights in rule order. An insight of
//   weight 100 or more (the balance cannot cover what is committed, or will not at this pace)
//   opens every day; otherwise the day's opening is one of the three heaviest, chosen by a hash of
//   the date, so it stays the same all day.
// - Amounts in the texts are absolute, rounded whole dollars with digit grouping.
// - Only the safe-to-spend insights depend on the Day/Week choice (`period`).
// - Pure: today is an input; nothing is stored.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis/recurring_item.hpp"
#include "core/analysis/safe_to_spend.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::analysis {

struct DailyInsight {
    std::string id;
    int weight = 0;
    std::string tone;  // "alert", "warn", "good" or "plain"
    std::string headline;
    std::string detail;
    bool period = false;
};

struct InsightContext {
    const ledger::LedgerData& ledger;
    std::span<const RecurringItem> items;  // detected with the user's decisions and today
    const SpendingOutlook& outlook;
    std::string_view today;
    std::string_view spendPeriod;  // "day" or "week"
};

// Every insight the rules yield today, heaviest first.
std::vector<DailyInsight> dailyInsights(const InsightContext& context);

// djb2 over the text: start at 5381, then hash × 33 + each byte, held as a signed 32-bit integer;
// the absolute value.
std::int64_t dateHash(std::string_view text);

// The carousel: today's insight first, then the other period insights, then the rest, each group
// heaviest first. `ordered` is heaviest first.
std::vector<DailyInsight> insightCarousel(std::vector<DailyInsight> ordered, std::string_view today);

}  // namespace oxbel::analysis
