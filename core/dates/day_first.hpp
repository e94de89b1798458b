#pragma once
// Dates typed day first, as Australians write them (31/12/2025).
//
// Invariants:
// - Reading accepts only a day that exists (no 30 February, no 31 April) in a year from 1900 to
//   2200, so a typing slip is refused rather than rolled into the next month.
// - Masking only reshapes what is typed; it never refuses input.

#include <optional>
#include <string>
#include <string_view>

namespace oxbel::dates {

// "d/m/yyyy" with one or two digits of day and month, each separator "/", "." or "-", blanks
// around allowed; YYYY-MM-DD, or none.
std::optional<std::string> parseDayFirstDate(std::string_view text);

// DD/MM/YYYY when the text starts YYYY-MM-DD, else the text unchanged.
std::string formatDayFirstDate(std::string_view text);

// The text being typed reshaped towards DD/MM/YYYY.
std::string maskDayFirstDate(std::string_view text);

}  // namespace oxbel::dates
