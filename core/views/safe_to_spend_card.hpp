#pragma once
// The safe-to-spend card of the insights screen, with the savings goals it puts money aside for.
//
// Invariants:
// - Titled and tinted by the status: "short" (red), "tight" (amber), "ok" (green).
// - The safe amount is shown per day or per week (the stored Day/Week choice); the switch is
//   left out while the balance cannot cover what is committed, since no rate helps then.
// - Texts are built here whole; a piece the page shows in bold is its own segment.

#include <span>
#include <string_view>

#include "core/analysis/recurring_item.hpp"
#include "core/analysis/safe_to_spend.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct SafeCardInput {
    const analysis::SpendingOutlook& outlook;
    std::span<const analysis::RecurringItem> items;
    const std::vector<ledger::RecordPtr>& savingsAccounts;
    std::string_view spendPeriod;
    std::string_view today;
    std::string_view dateFormat;
};

json::Value safeCardJson(const SafeCardInput& input);

// The Day/Week choice as the page's switch shows it: {id, options: [{id, label}]}.
json::Value spendPeriodJson(std::string_view id);

// A text of plain and bold pieces: [{text, strong}].
struct Segment {
    std::string text;
    bool strong = false;
};
json::Value segmentsJson(const std::vector<Segment>& segments);

}  // namespace oxbel::views
