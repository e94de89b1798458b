#pragma once
// Dates as day numbers, for rhythms and windows counted in whole days (gaps, grace, fortnights).
//
// Invariants:
// - A day number counts whole days since 1970-01-01 in the proleptic Gregorian calendar, as UTC
//   calendar arithmetic does, so a gap never depends on daylight saving.
// - A text reads when it is YYYY-MM-DD with a month 1 to 12 and a day 1 to 31; a day past the
//   month's end counts on into the next month (2025-02-30 is 2 March).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates/dates.hpp"

namespace oxbel::dates {

inline std::optional<std::int64_t> dayNumberOf(std::string_view date) {
    auto d = parseIsoDate(date);
    if (!d) return std::nullopt;
    return dayNumber(*d);
}

inline std::string dateOfDayNumber(std::int64_t day) {
    return isoText(fromDayNumber(day));
}

}  // namespace oxbel::dates
