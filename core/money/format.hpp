#pragma once
// How amounts, counts and percentages read on every screen.
//
// Invariants:
// - A missing or non-numeric value reads as the no-value text "—"; a formatter never fails.
// - From 10^9 up, amounts and counts use the compact form (1.5B), and from 10^15 the bound
//   ">999T", so no text outgrows its column.
// - Signed money puts the sign before the "$" and never shows "-" for a value that rounds to
//   zero cents.
// - The json::Value overloads read a value as `json::lenientNumber` does: null, "", "abc", NaN and
//   the infinities are no value; the text "12.5" is 12.5.

#include <optional>
#include <string>

#include "core/json/value.hpp"

namespace oxbel::money {

inline constexpr double kMaxAmount = 1e12;
inline constexpr std::string_view kMaxAmountText = "1,000,000,000,000.00";
inline constexpr std::string_view kNoValue = "—";

// A finite number whose size is at most kMaxAmount.
bool isRecordableAmount(double v);

std::string formatMoney(double v);
std::string formatMoney(const json::Value& v);
std::string formatWholeMoney(double v);
std::string formatWholeMoney(const json::Value& v);
std::string formatCount(double v);
std::string formatCount(const json::Value& v);
std::string formatCompact(double n);

using MoneyFormat = std::string (*)(double);
std::string formatSignedMoney(double v, bool plus = false, MoneyFormat format = formatMoney);
std::string formatSignedMoney(const json::Value& v, bool plus = false,
                              MoneyFormat format = formatMoney);

// part / whole as a whole percentage ("33%", ">9999%"); none when it has no meaning.
std::optional<std::string> formatPercentOf(double part, double whole);

}  // namespace oxbel::money
