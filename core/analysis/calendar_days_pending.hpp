/*
 * Converts between YYYY-MM-DD text and day numbers counted from 1970-01-01 in the Gregorian
 * calendar, and adds calendar months to a date.
 */
#pragma once
// TEMPORARY: calendar-day arithmetic until the shared dates module lands; then removed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace oxbel::analysis::pending {

struct Ymd { int y, m, d; };

// Trims spaces at both ends, then needs exactly ten characters with dashes at 4 and 7. A non-digit
// makes num return -1, which the range checks then refuse.
inline std::optional<Ymd> parseYmd(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    if (y < 0 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    return Ymd{y, m, d};
}

// Counts the year from March, so the leap day falls last, and era is a 400-year cycle of 146097
// days. Example: 1970-01-01 gives era 4 and doe 135080, and 4 × 146097 + 135080 − 719468 = 0.
inline std::int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

inline std::optional<std::int64_t> dayNumber(std::string_view date) {
    auto p = parseYmd(date);
    if (!p) return std::nullopt;
    return daysFromCivil(p->y, p->m, p->d);
}

// Inverse of daysFromCivil, undoing the same March-based year and the 719468 offset.
inline std::string dateOfDay(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return buf;
}

inline int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Adds the months to a running month count and clamps the day to the new month's length, so
// 2024-01-31 plus one month gives 2024-02-29. An unreadable date gives an empty string.
inline std::string addMonthsClamped(std::string_view date, int months) {
    auto p = parseYmd(date);
    if (!p) return "";
    int total = p->y * 12 + (p->m - 1) + months;
    int y = total / 12, m = total % 12 + 1;
    int d = std::min(p->d, daysInMonth(y, m));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

}  // namespace oxbel::analysis::pending
