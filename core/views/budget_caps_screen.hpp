#pragma once
// The "Budget caps" screen as plain data: the choices of the "Set a cap" card, the over panel
// and one card per stored cap, every text formatted.
//
// Invariants:
// - Every stored cap gets a card, also one whose category no longer exists, so no limit the user
//   set is hidden; cards and over lines come in category-name order.
// - Only categories that hold spending are offered: a cap on money moved (investing, saving,
//   transfers, income) could never fill.
// - Figures come from budget_caps (windows, spent, status); this only shapes and formats them.

#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct CapChoice {
    std::string value;
    std::string label;  // "🛒 Groceries", "Weekly"
};

struct CapOverLine {
    std::string category;
    std::string figures;  // ": $160.00 of $150.00 this week, "
    std::string excess;   // "$10.00 over"
};

struct CapCard {
    std::string category;
    std::string emoji;
    bool over = false;
    std::string spent;   // "$12.00"
    std::string of;      // "of $150.00 this week"
    std::string width;   // the used share with one decimal, "8.0"
    std::string bar;     // "red", "amber" or "green"
    std::string window;  // "5 Jan to 11 Jan 2025"
    std::string used;    // "8% used, $138.00 left"
};

struct CapsScreen {
    std::vector<CapChoice> categories;
    std::vector<CapChoice> periods;
    std::string overHeading;  // "2 caps over the limit", "" when none is over
    std::vector<CapOverLine> overLines;
    std::vector<CapCard> cards;
    std::string empty;        // the text shown when there are no caps, "" otherwise
};

CapsScreen capsScreen(const ledger::LedgerData& ledger, std::string_view today);

// A window's ends as "5 Jan to 11 Jan 2025" (en-AU day and short month, the end with its year).
std::string capWindowText(std::string_view start, std::string_view end);

// The view model as the page reads it (ui/src/viewmodels.ts, `CapsView`).
json::Value capsJson(const CapsScreen& screen);

}  // namespace oxbel::views
