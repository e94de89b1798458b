#pragma once
// The four headline figures of the dashboard.
//
// Invariants:
// - "Total balance" is the everyday accounts only (investing and savings accounts are money put
//   aside, not money to spend), each at its current balance.
// - Income, Spent and Net flow are this month's, from the one flow summary every screen uses.

#include <cstdint>
#include <string>
#include <vector>

#include "core/analysis/flow_summary.hpp"

namespace oxbel::views {

struct Metric {
    std::string label;  // also the card's key in the row's saved order
    std::string value;
    std::string sub;
    std::string tone;   // "normal", "green" or "red"
    std::int64_t cents = 0;
};

std::vector<Metric> metrics(const analysis::FlowSummary& month, double totalBalance);

}  // namespace oxbel::views
