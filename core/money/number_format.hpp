#pragma once
// The Australian English number format every figure on screen is written in: thousands grouped
// with ",", a "." before decimals, a leading "-" for negative values (negative zero included).
//
// Rounding works on the shortest decimal spelling of the double, ties away from zero, so the
// value the user typed as 1.005 shows as 1.01 (unlike `toFixed`, which sees 1.00499...).

#include <string>

namespace oxbel::money {

// `n` with at least `minFraction` and at most `maxFraction` decimals; `n` must be finite.
std::string formatNumber(double n, int minFraction, int maxFraction);

}  // namespace oxbel::money
