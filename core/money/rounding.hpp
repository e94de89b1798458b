#pragma once
// The three roundings the stored data was written with. They disagree on real values, so each has
// one helper here and every rule names the one it means:
// - `mathRound`: half up towards +infinity on the binary value (-0.5 gives -0, 2.5 gives 3).
// - `toFixed`: the exact binary value rounded at a digit, ties away from zero (1.005 is really
//   1.00499999999999989... and gives "1.00"; 0.125 is exact and gives "0.13").
// - the number format (core/money/number_format.hpp): the shortest decimal spelling rounded, ties
//   away from zero (1.005 gives "1.01").
// std::round and printf round differently and are not used for money.
//
// Money is summed and compared in whole cents. A cent count is the absolute value times 100,
// rounded as `mathRound`; a value that is not a finite number counts as 0 cents, and sizes far
// beyond any recordable amount are held at `kCentsLimit` so bad input can never overflow.

#include <cstdint>
#include <string>

namespace oxbel::money {

// JavaScript's Math.round.
double mathRound(double x);

// JavaScript's Number.prototype.toFixed(digits), digits 0 to 100.
std::string toFixed(double x, int digits);

// Math.round(v × 100) / 100: the value rounded to cents, sign kept.
double roundCents(double v);

// True when v × 100 is finite and within 0.000001 of a whole number.
bool isWholeCents(double v);

inline constexpr std::int64_t kCentsLimit = std::int64_t{1} << 60;

// Whole cents of the absolute value: Math.round(|amount| × 100), 0 when not finite.
std::int64_t toCents(double amount);
// Signed whole cents, for figures that may be negative (balances, net flows): the sign of the
// value and the cents of its size, so -0.005 and 0.005 are -1 and 1.
std::int64_t signedCents(double amount);

// a + b held within ±kCentsLimit, so a sum over any number of rows stays defined.
std::int64_t addCents(std::int64_t a, std::int64_t b);

double centsToDollars(std::int64_t cents);

}  // namespace oxbel::money
