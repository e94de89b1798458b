#pragma once
// Outgoing charges due soon, for the "Coming up" list.
//
// Invariants:
// - Only what is owed is listed: regular spending, money in and money sent are never "due".
// - An overdue bill stays listed (its days are negative) until it arrives or lapses; a lapsed
//   subscription is not listed, since it has most likely ended.

#include <span>
#include <string_view>
#include <vector>

#include "core/analysis/recurring_item.hpp"

namespace oxbel::analysis {

// The outgoing, unretired bills and subscriptions (by kind in force) whose next charge is at most
// `days` away, soonest first.
std::vector<RecurringItem> upcomingCharges(std::span<const RecurringItem> items, int days = 14);

// True for the kinds that are never owed to anyone on a date.
bool isUnowedKind(std::string_view kind);

}  // namespace oxbel::analysis
