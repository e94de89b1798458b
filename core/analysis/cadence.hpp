#pragma once
// The rhythms a recurring charge can keep, tested in table order against the median gap.
//
// Invariants:
// - Gap ranges do not overlap and leave holes (9 to 11 days, 17 to 25, ...): a rhythm in a hole
//   is no cadence at all, so a charge every 9 days is never called weekly or fortnightly.
// - Month-based cadences predict by calendar months, the others by the median gap in days.
// - Each cadence steps and counts its charges per year as its frequency (periods/frequencies), the
//   table loan repayments use; the yearly one keeps its own id and label ("yearly", "Yearly").

#include <string_view>

#include "core/periods/frequencies.hpp"

namespace oxbel::analysis {

struct Cadence {
    std::string_view id;
    std::string_view label;
    int nominalDays;
    int minGap;
    int maxGap;
    const periods::Frequency* frequency;  // monthsApart 0: the next date is the latest plus the median gap
};

// The first cadence whose gap range holds `medianGap`, or null.
const Cadence* cadenceForGap(double medianGap);
const Cadence* findCadence(std::string_view id);

}  // namespace oxbel::analysis
