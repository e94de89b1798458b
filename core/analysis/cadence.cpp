#include "core/analysis/cadence.hpp"

#include <array>

namespace oxbel::analysis {

namespace {

constexpr std::array<Cadence, 5> kCadences{{
    {"weekly", "Weekly", 7, 6, 8, 0, 52},
    {"fortnightly", "Fortnightly", 14, 12, 16, 0, 26},
    {"monthly", "Monthly", 30, 26, 35, 1, 12},
    {"quarterly", "Quarterly", 91, 84, 97, 3, 4},
    {"yearly", "Yearly", 365, 350, 380, 12, 1},
}};

}  // namespace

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
