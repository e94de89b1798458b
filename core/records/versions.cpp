/*
 * Formats a millisecond count since 1970 as ISO 8601 UTC text by splitting it into a day number
 * and a time of day.
 */
#include "core/records/versions.hpp"

#include <cstdio>

#include "core/dates/dates.hpp"

namespace oxbel::records {

std::string isoTime(std::int64_t ms) {
    constexpr std::int64_t kDay = 86400000;
    std::int64_t days = ms / kDay;
    std::int64_t rest = ms % kDay;
    // Floors negative times: -1 ms becomes day -1 with rest 86399999, which reads 23:59:59.999 on
    // the day before.
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    std::string text = dates::isoText(dates::fromDayNumber(days));
    char clock[16];
    std::snprintf(clock, sizeof clock, "T%02d:%02d:%02d.%03dZ", static_cast<int>(rest / 3600000),
                  static_cast<int>(rest / 60000 % 60), static_cast<int>(rest / 1000 % 60),
                  static_cast<int>(rest % 1000));
    return text + clock;
}

}  // namespace oxbel::records
