/*
 * Looks up a frequency by id in the fixed table, falling back to monthly.
 */
#include "core/periods/frequencies.hpp"

namespace oxbel::periods {

const Frequency& frequencyOf(std::string_view id) {
    for (const Frequency& f : kFrequencies)
        if (f.id == id) return f;
    return kMonthly;
}

}  // namespace oxbel::periods
