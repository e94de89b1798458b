/*
 * Tests the calendar helpers in oxbel::dates: loose and strict ISO parsing, day numbers counted
 * from 1970-01-01, clamped month steps, display by named format, and the day-first (dd/mm/yyyy)
 * parser, formatter and typing mask. parseIsoDate checks only shape and field ranges, while
 * readRealDate also needs the day to exist. The formatters hand back text they cannot read
 * unchanged.
 */
#include "core/dates/dates.hpp"

#include <gtest/gtest.h>

#include "core/dates/date_format.hpp"
#include "core/dates/day_first.hpp"

namespace oxbel::dates {
namespace {

TEST(Calendar, KnowsLeapYearsAndRealDays) {
    struct Row { const char* text; bool loose; bool real; };
    // "loose" is parseIsoDate, which accepts 2024-02-31 and a padded " 2024-07-01 " but rejects
    // month 13, day 32, one-digit fields and a time part. "real" is readRealDate, which also needs
    // a real day and no blanks: 1900 is not a leap year, 2000 is.
    const Row rows[] = {
        {"2024-02-29", true, true},   {"2023-02-29", true, false}, {"2024-02-31", true, false},
        {"1900-02-29", true, false},  {"2000-02-29", true, true},  {"2024-04-31", true, false},
        {"2024-13-01", false, false}, {"2024-00-10", false, false}, {"2024-01-32", false, false},
        {" 2024-07-01 ", true, false}, {"2024-7-01", false, false}, {"24/07/2024", false, false},
        {"2024-07-01T00:00", false, false}, {"", false, false},     {"abcd-ef-gh", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseIsoDate(row.text).has_value(), row.loose);
        EXPECT_EQ(readRealDate(row.text).has_value(), row.real);
    }
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2025, 2), 28);
    // An out-of-range month gives 0 days instead of failing.
    EXPECT_EQ(daysInMonth(2025, 13), 0);
}

TEST(Calendar, DayNumbersCountRealDays) {
    EXPECT_EQ(dayNumber({1970, 1, 1}), 0);
    // Across the 2024 leap day, Feb 28 to Mar 1 is two days, and the whole of 2024 spans 366.
    EXPECT_EQ(dayNumber({2024, 3, 1}) - dayNumber({2024, 2, 28}), 2);
    EXPECT_EQ(dayNumber({2025, 1, 1}) - dayNumber({2024, 1, 1}), 366);
    // The round trip holds on both sides of the epoch, including 1900-03-01 just after a non-leap
    // February, a leap day, and a date in 2200.
    for (CivilDate d : {CivilDate{1900, 3, 1}, CivilDate{2024, 2, 29}, CivilDate{2200, 12, 31}})
        EXPECT_EQ(fromDayNumber(dayNumber(d)), d);
    // Years below 1000 are zero-padded to four digits.
    EXPECT_EQ(isoText({987, 1, 5}), "0987-01-05");
}

TEST(Calendar, MonthStepsHoldTheDayToShorterMonths) {
    struct Case {
        std::string_view from;
        int months;
        std::string_view to;
    };
    // A step keeps the day unless the target month is shorter, and then it takes that month's last
    // day. The clamp does not carry forward: Jan 31 plus 2 months is Mar 31, not Mar 29. Negative
    // steps cross years, so 2024-01-15 minus 13 months is 2022-12-15.
    const Case cases[] = {
        {"2024-01-31", 1, "2024-02-29"}, {"2023-01-31", 1, "2023-02-28"}, {"2024-01-31", 2, "2024-03-31"},
        {"2024-11-30", 3, "2025-02-28"}, {"2024-03-31", -1, "2024-02-29"}, {"2024-01-15", -13, "2022-12-15"},
        {"2024-05-10", 0, "2024-05-10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isoText(addMonthsClamped(*parseIsoDate(c.from), c.months)), c.to) << c.from << " " << c.months;
}

TEST(DateFormat, WritesEachFormatAndLeavesOtherTextAlone) {
    struct Row { const char* text; const char* format; const char* full; const char* shortText; const char* month; };
    // "weekly" writes full and short dates like "iso" but writes months like the named formats.
    // The loose 2024-02-31 still formats. Non-ISO text and empty text come back unchanged from all
    // three.
    const Row rows[] = {
        {"2024-07-05", "dmy", "5 Jul 2024", "5 Jul", "July 2024"},
        {"2024-07-05", "mdy", "Jul 5, 2024", "Jul 5", "July 2024"},
        {"2024-07-05", "slash", "05/07/2024", "05/07", "July 2024"},
        {"2024-07-05", "iso", "2024-07-05", "07-05", "2024-07"},
        {"2024-07-05", "weekly", "2024-07-05", "07-05", "July 2024"},
        {"2024-02-31", "dmy", "31 Feb 2024", "31 Feb", "February 2024"},
        {"24/07/2024", "dmy", "24/07/2024", "24/07/2024", "24/07/2024"},
        {"", "slash", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " " + row.format);
        EXPECT_EQ(formatDate(row.text, row.format), row.full);
        EXPECT_EQ(formatShortDate(row.text, row.format), row.shortText);
        EXPECT_EQ(formatMonth(row.text, row.format), row.month);
    }
    EXPECT_EQ(monthKeyOf("2024-02-31"), "2024-02");
    EXPECT_EQ(monthKeyOf("2024-2-3"), "");
    // dateFormatOrDefault maps "weekly" to "iso" but keeps "slash".
    EXPECT_EQ(dateFormatOrDefault("weekly"), "iso");
    EXPECT_EQ(dateFormatOrDefault("slash"), "slash");
    EXPECT_EQ(dateFormats()[1].label, "Day first");
}

TEST(DayFirst, ParsesOnlyDaysThatExist) {
    struct Row { const char* text; std::optional<std::string> iso; };
    // Day and month take one or two digits, and '/', '-' and '.' may be mixed. Outer blanks are
    // trimmed. The year needs four digits, and 1899 and 2201 are refused. Trailing text, a missing
    // field or a day that does not exist gives nullopt.
    const Row rows[] = {
        {"31/12/2025", "2025-12-31"}, {" 1-2-2025 ", "2025-02-01"}, {"1/2-2025", "2025-02-01"},
        {"1.2.2025", "2025-02-01"},   {"29/2/2024", "2024-02-29"},  {"29/2/2025", std::nullopt},
        {"31/4/2025", std::nullopt},  {"30/02/2024", std::nullopt}, {"0/1/2025", std::nullopt},
        {"1/13/2025", std::nullopt},  {"1/1/1899", std::nullopt},   {"1/1/2201", std::nullopt},
        {"1/1/25", std::nullopt},     {"123/1/2025", std::nullopt}, {"1//2025", std::nullopt},
        {"1/1/2025x", std::nullopt},  {"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseDayFirstDate(row.text), row.iso);
    }
    EXPECT_EQ(formatDayFirstDate("2025-03-10"), "10/03/2025");
    // The formatter drops a time part and passes day-first or empty text through as is.
    EXPECT_EQ(formatDayFirstDate("2025-03-10T09:00"), "10/03/2025");
    EXPECT_EQ(formatDayFirstDate("10/03/2025"), "10/03/2025");
    EXPECT_EQ(formatDayFirstDate(""), "");
}

TEST(DayFirst, MaskReshapesTyping) {
    struct Row { const char* typed; const char* shown; };
    // Typing digits alone gets a slash after two day digits and after two month digits. Typed
    // slashes are kept and letters are dropped. The output stops at ten characters, so "311220251"
    // shows as "31/12/2025" and "3/12/20251999" as "3/12/20251".
    const Row rows[] = {
        {"3/", "3/"},           {"31122025", "31/12/2025"}, {"311220251", "31/12/2025"},
        {"31", "31"},           {"311", "31/1"},            {"3112", "31/12"},
        {"31122", "31/12/2"},   {"3/1/2025", "3/1/2025"},   {"3a/12/2025x", "3/12/2025"},
        {"31/12/20", "31/12/20"}, {"12/3/", "12/3/"},        {"3/12/20251999", "3/12/20251"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(maskDayFirstDate(row.typed), row.shown);
    }
}

}  // namespace
}  // namespace oxbel::dates
