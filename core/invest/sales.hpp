#pragma once
// Selling from a holding: the sale matched first-in first-out against its open parcels, each
// matched parcel with its own cost base and its own eligibility for the capital gains discount.
//
// Invariants:
// - Parcels without an acquisition date are matched first, in list order, then the dated ones
//   oldest first (list order among equal dates). An undated parcel never earns the discount.
// - Units within 0.000000001 of the units held sell everything; more fail with the message.
// - The discount applies only when the sale is strictly after the anniversary of acquisition,
//   the anniversary's day clamped to its month's end (bought 2024-02-29, anniversary 2025-02-28).
// - The discountable gain never exceeds the sale's gain and is never negative.
// - Planning changes nothing: the caller appends the disposal and stores the holding.

#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/invest/holding.hpp"

namespace oxbel::invest {

inline constexpr double kUnitTolerance = 0.000000001;

struct Sale {
    std::string date;
    double units = 0;
    double price = 0;
    double fees = 0;
    std::string notes;
};

// The disposal `sale` makes with id `id`, or the message why it cannot be made.
Result<Disposal> planSale(const Holding& holding, const Sale& sale, std::string id);

// The holding with `disposal` appended.
Holding withDisposal(Holding holding, Disposal disposal);

// True when a parcel acquired on `acquired` and sold on `sold` earns the discount. Either date is
// read from its YYYY-MM-DD start; one that does not read answers false.
bool heldOverTwelveMonths(std::string_view acquired, std::string_view sold);

}  // namespace oxbel::invest
