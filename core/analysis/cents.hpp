#pragma once
// Signed whole cents, for figures that may be negative (balances, net flows). Built on the one
// cent rule (money::toCents, half up on the absolute value), so -0.005 and 0.005 are -1 and 1.

#include <cstdint>

#include "core/money/rounding.hpp"

namespace oxbel::analysis {

inline std::int64_t signedCents(double dollars) {
    return dollars < 0 ? -money::toCents(dollars) : money::toCents(dollars);
}

}  // namespace oxbel::analysis
