#pragma once
// Finding the movements that come back on a schedule, with the user's answers applied.
//
// Invariants:
// - Detection is recomputed from the transactions whenever it is needed; only the answers in
//   `recurringDecisions` are stored.
// - Transfers between the user's own accounts never form a series, and money received from a
//   name is never grouped with money paid to it.
// - A movement the user called "none" is never listed again, whatever charges arrive later.
// - A "cancelled" answer hides the item until a charge dated after the answer arrives; that
//   charge voids the answer and the item comes back, confirmed, with no lapse.
// - Pure: `today` is an input, never read here.

#include <optional>
#include <string>
#include <vector>

#include "core/analysis/recurring_item.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::analysis {

struct DetectOptions {
    std::optional<std::string> today;  // YYYY-MM-DD
    json::Value decisions;             // the `recurringDecisions` map
    int minOccurrences = 3;
    bool includeRetired = false;
};

// Items needing confirmation first, then by confidence and typical amount, highest first.
std::vector<RecurringItem> detectRecurring(const std::vector<ledger::TxPtr>& transactions,
                                           const DetectOptions& options = {});

}  // namespace oxbel::analysis
