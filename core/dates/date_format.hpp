#pragma once
// Dates as the user chose to read them.
//
// Invariants:
// - There are four display formats; an id that is not one of them (a stored value from another
//   version, a typo) reads as "iso", the default, so a screen always has a format.
// - A text that is not a date is shown as it is, never dropped and never an error.

#include <span>
#include <string>
#include <string_view>

namespace oxbel::dates {

struct DateFormat {
    std::string_view id;
    std::string_view label;
    std::string_view hint;
};

// In the order the transactions screen cycles them.
std::span<const DateFormat> dateFormats();
// `id` when it is one of the four, else "iso".
std::string_view dateFormatOrDefault(std::string_view id);
// The format after `id` in the cycle (after the last comes the first).
std::string_view nextDateFormat(std::string_view id);
// "Date format: {label} ({hint}). Click to change." for the date column's header.
std::string dateFormatTooltip(std::string_view id);

// 5 Jul 2024, Jul 5, 2024, 05/07/2024, or the text unchanged for "iso".
std::string formatDate(std::string_view text, std::string_view format);
// 5 Jul, Jul 5, 05/07, or 07-05 for "iso".
std::string formatShortDate(std::string_view text, std::string_view format);
// The month of the date `text` (YYYY-MM-DD): 2024-07 for "iso", July 2024 otherwise.
std::string formatMonth(std::string_view text, std::string_view format);
// YYYY-MM of a readable date, else "".
std::string monthKeyOf(std::string_view text);

}  // namespace oxbel::dates
