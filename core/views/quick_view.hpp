#pragma once
// The quick view of one profile or one account: its money in and out over a financial year.
//
// Invariants:
// - A profile's rows are those filed under it ("Personal" when none); an account's are those it
//   touches (its account or fromAccount, or its toAccount unless the row is a save).
// - The years offered are the current financial year and every year the target has rows in,
//   newest first; a year that is not offered reads as the current one.
// - Figures come from the one flow summary, in whole cents.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct QuickFigure {
    std::string label;  // "In", "Earned income", "Received", "Sent", "Out", "Net"
    std::string value;
    std::string tone;   // "green", "red" or "secondary"
};

struct QuickYear {
    int year = 0;
    std::string label;  // "FY 2024-25"
};

struct QuickView {
    std::string kind;  // "profile" or "account"
    std::string name;
    std::string color;
    std::vector<QuickYear> years;
    int year = 0;
    std::string line;  // "Profile · 42 transactions"
    std::vector<QuickFigure> figures;
    std::string balanceLabel;  // "Current balance" or "Balance (all time)"
    std::string balance;
    std::vector<std::pair<std::string, std::string>> topSpending;  // category, amount with cents
};

// `kind` "profile" (key: its name) or "account" (key: its id); none when no such account, which
// the page is told with kQuickViewGone.
std::optional<QuickView> quickView(const ledger::LedgerData& ledger, std::string_view kind,
                                   std::string_view key, std::optional<int> year,
                                   std::string_view today);

// The view model as the page reads it (ui/src/viewmodels.ts, `QuickView`).
json::Value quickViewJson(const QuickView& view);

inline constexpr std::string_view kQuickViewGone = "That account no longer exists.";

}  // namespace oxbel::views
