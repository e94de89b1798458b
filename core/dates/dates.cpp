/*
 * Reads and writes YYYY-MM-DD calendar days, checks them against month lengths, and does calendar
 * arithmetic on them. parseIsoDate builds on yearMonthOf and digitsAt and accepts any day from 1
 * to 31. readRealDate adds an exact-length check and a real-day check on top of parseIsoDate.
 * Month steps work on a single running month index. dayNumber and fromDayNumber convert between a
 * date and a count of days, each undoing the other.
 */
#include "core/dates/dates.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace oxbel::dates {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by `count` ASCII digits at `at`, or -1 when one is not a digit.
int digitsAt(std::string_view s, std::size_t at, std::size_t count) {
    // This check comes before any index, so a short text reads as -1 and is never read past its
    // end.
    if (at + count > s.size()) return -1;
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(s[i])) return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

std::string_view trimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// A year is a leap year every fourth year, except centuries not divisible by 400: 1900 is not a
// leap year, 2000 is.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// A month outside 1 to 12 has 0 days, so no day passes this test and such a date is never real.
bool isRealDate(const CivilDate& d) { return d.day >= 1 && d.day <= daysInMonth(d.year, d.month); }

std::optional<CivilDate> yearMonthOf(std::string_view text) {
    int year = digitsAt(text, 0, 4);
    int month = digitsAt(text, 5, 2);
    // A negative year means a non-digit or a text shorter than four characters. A valid month
    // means the text is at least seven long, so text[4] is read only after both checks pass.
    if (year < 0 || month < 1 || month > 12 || text[4] != '-') return std::nullopt;
    return CivilDate{year, month, 1};
}

std::optional<CivilDate> parseIsoDate(std::string_view text) {
    text = trimBlanks(text);
    // Only the second dash is checked here; yearMonthOf checks the first.
    if (text.size() != 10 || text[7] != '-') return std::nullopt;
    auto ym = yearMonthOf(text);
    int day = digitsAt(text, 8, 2);
    if (!ym || day < 1 || day > 31) return std::nullopt;
    return CivilDate{ym->year, ym->month, day};
}

std::optional<CivilDate> readRealDate(std::string_view text) {
    // Comparing the length before and after trimming refuses any surrounding blank, which
    // parseIsoDate alone would strip.
    if (text.size() != 10 || trimBlanks(text).size() != 10) return std::nullopt;
    auto d = parseIsoDate(text);
    if (!d || !isRealDate(*d)) return std::nullopt;
    return d;
}

std::string isoText(const CivilDate& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::string monthKey(int year, int month) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d-%02d", year, month);
    return buf;
}

CivilDate addMonthsClamped(const CivilDate& d, int months) {
    // Counting months from year 0 makes the step one addition. For 2024-01-31 plus 1, the index is
    // 24289, giving year 2024 and month 2, and day 31 clamps to 29.
    const int index = d.year * 12 + (d.month - 1) + months;
    // This division rounds towards minus infinity, so a negative index still leaves a month from 1
    // to 12: index -1 gives year -1 and month 12.
    const int year = index >= 0 ? index / 12 : (index - 11) / 12;
    CivilDate next{year, index - year * 12 + 1, 0};
    next.day = std::min(d.day, daysInMonth(next.year, next.month));
    return next;
}

// Howard Hinnant's days_from_civil / civil_from_days.
std::int64_t dayNumber(const CivilDate& d) {
    // The year is counted from March so that a leap day falls at its end; January and February
    // belong to the year before.
    std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    // March is 0 and February is 11, so (153 * mp + 2) / 5 gives the days before the month within
    // that March-based year.
    std::int64_t mp = (d.month + 9) % 12;
    std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Tracing 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080. Since 4 * 146097 +
    // 135080 equals 719468, that day comes out as 0.
    return era * 146097 + doe - 719468;
}

CivilDate fromDayNumber(std::int64_t days) {
    days += 719468;
    // Floor division again, so days before the first era land in a negative era with a day-of-era
    // from 0 to 146096.
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t doe = days - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // This maps the March-based month back: mp 0 to 9 are March to December, and 10 and 11 are
    // January and February, whose year is raised by one below.
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// The span views a static array, so it stays valid for the whole run of the program.
std::span<const std::string_view, 12> monthNames() { return kMonthNames; }

}  // namespace oxbel::dates
