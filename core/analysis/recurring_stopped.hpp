#pragma once
// Bills and subscriptions that seem to have stopped, and the question put to the user about each.
//
// Invariants:
// - Only what the user confirmed and what is owed is asked about, and only once it has lapsed (a
//   whole interval overdue): a late bill is just later than usual.
// - Once answered, an item is not asked about again until a newer charge voids the answer.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis/recurring_item.hpp"

namespace oxbel::analysis {

// Confirmed, owed, unanswered, lapsed items, largest typical amount first.
std::vector<RecurringItem> stoppedItems(std::span<const RecurringItem> items);

struct StoppedAnswer {
    std::string lapse;  // stored as the key's `lapse`: "cancelled", "active" or "paused"
    std::string text;
    std::string line;
};

struct StoppedQuestion {
    std::string key;
    std::string title;
    std::string body;
    std::vector<StoppedAnswer> answers;
};

// The question card for one stopped item; dates in the user's date format `dateFormat`.
StoppedQuestion stoppedQuestion(const RecurringItem& item, std::string_view dateFormat);

}  // namespace oxbel::analysis
