#pragma once
// Calendar days.
//
// Invariants:
// - A date is stored as the text YYYY-MM-DD of a local calendar day and compared as text; this
//   folder reads and writes that text and knows the calendar (leap years, month lengths).
// - Reading never fails loudly: text that is not a date reads as none.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace oxbel::dates {

struct CivilDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

bool isLeapYear(int year);
// Days in `month` (1 to 12) of `year`; 0 for a month outside 1 to 12.
int daysInMonth(int year, int month);
bool isRealDate(const CivilDate& d);

// The surrounding blanks trimmed, exactly YYYY-MM-DD with a month 1 to 12 and a day 1 to 31; the
// day is not checked against the month (2024-02-31 reads), as the date formatters want.
std::optional<CivilDate> parseIsoDate(std::string_view text);
// Exactly YYYY-MM-DD, no blanks, and a day that exists in that month (2024-02-31 is none).
std::optional<CivilDate> readRealDate(std::string_view text);

// YYYY-MM-DD with a four-digit year, two-digit month and day.
std::string isoText(const CivilDate& d);
// "YYYY-MM" of a year and month.
std::string monthKey(int year, int month);

// The date `months` calendar months after `d` (before it when negative), the day held to the
// target month's length: 31 January plus one month is 28 or 29 February.
CivilDate addMonthsClamped(const CivilDate& d, int months);

// Days since 1970-01-01 of a real date (proleptic Gregorian), and back.
std::int64_t dayNumber(const CivilDate& d);
CivilDate fromDayNumber(std::int64_t days);

// The year and month of a text that starts YYYY-MM (month 1 to 12), or none.
std::optional<CivilDate> yearMonthOf(std::string_view text);

// "January" to "December"; `month` 1 to 12.
std::span<const std::string_view, 12> monthNames();

}  // namespace oxbel::dates
