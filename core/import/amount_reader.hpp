#pragma once
// Amounts as Australian banks write them in statements: (1,234.50), 1,234.50 DR, -$1,234.50,
// $-1,234.50, A$12, 12.50 AUD.
//
// Invariants:
// - Every negative marking (parentheses, DR, a minus before or after the currency mark) makes
//   the amount negative; markings never cancel each other, and CR never makes it positive.
// - Only plain digits with thousands commas and an optional decimal part are read: 12.3.4, 1e5
//   and 0x10 are no amount.

#include <optional>
#include <string_view>

namespace oxbel::import {

// The signed amount, or none.
std::optional<double> tryReadAmount(std::string_view text);

}  // namespace oxbel::import
