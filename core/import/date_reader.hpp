#pragma once
// Dates as banks write them: 2025-04-03, 03/04/2025, 3.4.25, 3-Apr-25, 3 April 2025.
//
// Invariants:
// - Day-first: 03/04/2025 is 3 April. Only when the second number cannot be a month and the first
//   can (04/23/2025) are they read month-first.
// - Only days that exist are read (no 31/02/2024, no 13/13/24, no 2024-02-30): a statement row
//   with an impossible date is unreadable rather than stored under a date no screen can place.
// - Two-digit years are 2000 plus the year.

#include <optional>
#include <string>
#include <string_view>

namespace oxbel::import {

// YYYY-MM-DD, or none.
std::optional<std::string> tryReadDate(std::string_view text);

}  // namespace oxbel::import
