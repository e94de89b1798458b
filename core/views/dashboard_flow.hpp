#pragma once
// The "Money flow this month" bar: how this month's earned income split into spending,
// investing, saving and what is left.
//
// Invariants:
// - Shares are of earned income; with no income the bar is one neutral segment, and when
//   spending alone exceeds income it is one red segment, since no split of income can show it.
// - Widths are percent with one decimal, each between 0 and 100; a segment of no width is left
//   out; "left" is what the others leave, never below 0.
// - Amounts are compared in whole cents.

#include <cstdint>
#include <string>
#include <vector>

#include "core/analysis/flow_summary.hpp"

namespace oxbel::views {

struct FlowSegment {
    std::string kind;   // "neutral", "over", "spent", "invested", "saved" or "left"
    std::string width;  // percent, one decimal ("37.5")
    std::string tooltip;
};

struct FlowLegendItem {
    std::string label;   // "Spent", "Invested", "Saved"
    std::string amount;  // whole dollars ("$1,234")
    std::int64_t cents = 0;
};

struct FlowBar {
    std::vector<FlowSegment> segments;
    std::string earnt;  // "EARNT $5,000.00"
    std::int64_t incomeCents = 0;
    std::vector<FlowLegendItem> legend;
    std::string overspent;  // "120% spent" when spending exceeds income, else ""
};

FlowBar flowBar(const analysis::FlowSummary& month);

}  // namespace oxbel::views
