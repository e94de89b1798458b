/*
 * Maps a median gap between charges to a named cadence through a fixed table of five inclusive day
 * ranges. Each range is tied by index to an entry of periods::kFrequencies.
 */
#include "core/analysis/cadence.hpp"

#include <array>

namespace oxbel::analysis {

namespace {

constexpr std::array<Cadence, 5> kCadences{{
    {"weekly", "Weekly", 7, 6, 8, &periods::kFrequencies[0]},
    {"fortnightly", "Fortnightly", 14, 12, 16, &periods::kFrequencies[1]},
    {"monthly", "Monthly", 30, 26, 35, &periods::kFrequencies[2]},
    {"quarterly", "Quarterly", 91, 84, 97, &periods::kFrequencies[3]},
    {"yearly", "Yearly", 365, 350, 380, &periods::kFrequencies[4]},
}};

}  // namespace

// Example: a median of 13.5 falls in 12 to 16 and gives fortnightly; 9 matches no row.
const Cadence* cadenceForGap(double medianGap) {
    for (const Cadence& c : kCadences)
        if (medianGap >= c.minGap && medianGap <= c.maxGap) return &c;
    return nullptr;
}

const Cadence* findCadence(std::string_view id) {
    for (const Cadence& c : kCadences)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace oxbel::analysis
