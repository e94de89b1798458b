#pragma once
// Corporate actions: splits and consolidations, returns of capital, cost base adjustments from a
// fund's annual statement, and units issued by a dividend reinvestment plan. Each answers a new
// holding with the action appended to its history, or the message why it cannot be applied.
//
// Invariants:
// - An action applies to the parcels dated on or before its date; a parcel without a date counts
//   as held then, and an action without a date applies to every parcel.
// - A split multiplies units and divides prices; acquisition dates, fees and cost bases do not
//   change. The matched units of disposals dated before the split are scaled with their parcels;
//   a disposal dated on or after it was recorded in post-split units and is left as it is.
// - A price lowered below 0 becomes 0; the shortfall × the parcel's units left is the excess gain,
//   shown to the user and not added to the year's capital gains.
// - A reinvested parcel is dated on the day the plan issued the units (the payment date).
// - `importKey`s are never rewritten, so a trade file imported again still finds its trades.

#include <string>

#include "core/base/result.hpp"
#include "core/invest/holding.hpp"

namespace oxbel::invest {

// The id and ISO time of the action record being made.
struct ActionStamp {
    std::string id;
    std::string appliedAt;
};

struct Applied {
    Holding holding;
    double excessGain = 0;
};

Result<Applied> applySplit(const Holding& holding, const std::string& date, double ratio, const std::string& notes,
                           const ActionStamp& stamp);
Result<Applied> applyReturnOfCapital(const Holding& holding, const std::string& date, double perUnit,
                                     const std::string& notes, const ActionStamp& stamp);
// `statementYear` is the start year of the statement's financial year, 0 when not given.
Result<Applied> applyCostBaseAdjustment(const Holding& holding, const std::string& date, double amount,
                                        int statementYear, const std::string& notes, const ActionStamp& stamp);
// `parcelId` names the new parcel.
Result<Applied> addReinvestedParcel(const Holding& holding, const std::string& date, double units, double price,
                                    const std::string& notes, const ActionStamp& stamp, const std::string& parcelId);

// "$<excess> fell below the cost base. That is a capital gain this year."
std::string excessNotice(double excessGain);

}  // namespace oxbel::invest
