#pragma once
// Whether one group of like transactions keeps a rhythm, and what that rhythm says.
//
// Invariants:
// - A series needs at least three dated charges, no two on the same day, a median gap inside a
//   cadence's range and at least 60 % of its gaps inside that range; anything less is no series.
// - Amounts are compared in whole cents: "fixed" allows each charge to differ from the one before
//   by at most 2 %, so small rounding by the biller does not break a subscription.
// - A price change needs a fixed series of three or more, and a move of at least $1 and over 2 %
//   from the median of the earlier charges.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/recurring_item.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::analysis {

// One charge of a group, read once while grouping: its day number and its cents.
struct SeriesCharge {
    std::int64_t day;
    std::int64_t cents;
    const ledger::Transaction* tx;
};

SeriesCharge seriesCharge(const ledger::Transaction& tx, std::int64_t day);

// The item for `key` made of `charges` (any order) out of `groupSize` transactions, without the
// user's decisions (`kind` is the suggested kind and `needsConfirmation` true); none when the
// charges keep no rhythm. `today` is a day number (days since 1970-01-01), or none.
std::optional<RecurringItem> detectSeries(std::string key, std::vector<SeriesCharge> charges,
                                          std::size_t groupSize, std::optional<std::int64_t> today);

}  // namespace oxbel::analysis
