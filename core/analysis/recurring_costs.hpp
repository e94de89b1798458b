#pragma once
// What recurring items cost over time.
//
// Invariants:
// - An item the user cancelled (retired) costs nothing: it has left every total.
// - Money coming in is never a cost.
// - Sums are taken in whole cents.

#include <array>
#include <span>
#include <string_view>

#include "core/analysis/recurring_item.hpp"

namespace oxbel::analysis {

inline constexpr std::array<std::string_view, 2> kBillsAndSubscriptions{"subscription", "bill"};

// The cadence's charges per year; for an item without a known cadence 365 ÷ intervalDays when
// that is positive, else 0.
double chargesPerYear(const RecurringItem& item);

// The monthly cost of the outgoing items whose kind is one of `kinds`: typical amount × charges
// per year ÷ 12, each rounded to cents and summed.
double monthlyCost(std::span<const RecurringItem> items,
                   std::span<const std::string_view> kinds = kBillsAndSubscriptions);

}  // namespace oxbel::analysis
