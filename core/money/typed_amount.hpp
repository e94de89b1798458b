#pragma once
// Amounts the user types into a field (a transaction's amount, a cap's limit): one reader, so
// every field accepts the same texts and refuses the others with the same message.
//
// Invariants:
// - The text is a plain decimal number, blanks around it and a leading "+" allowed. Exponent
//   notation ("1e12") is accepted because the page's number fields accept it as a number; hex,
//   "inf", "nan", grouping commas and anything after the number are refused.
// - An amount is recordable exactly: above 0, at most kMaxAmount in size, and whole cents (within
//   0.000001 of a whole number of cents). A size beyond the double range is "too large" or "not
//   to the cent" by the sign of its exponent, never "not a number".

#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::money {

inline constexpr std::string_view kNoAmount = "Missing amount.";
inline constexpr std::string_view kNotPositive = "Amount must be a positive number.";
inline constexpr std::string_view kNotCents = "Enter the amount to the cent, with at most two decimal places.";
// "That is larger than Oxbel can record exactly, which is at most $1,000,000,000,000.00."
std::string tooLargeMessage();

// The amount `text` reads as, or the message refusing it.
Result<double> readTypedAmount(std::string_view text);

}  // namespace oxbel::money
