/*
 * Tests the date periods, built on a financial year that runs from 1 July to 30 June and is named
 * by its starting year. Period keys such as "ytd", "fytd", "fy2024", "y2024" and "2024-02" become
 * date ranges, labels, phrases, filters, lengths in years and comparison windows. Unknown keys
 * fall back to all time. The picker tests split a key into year and month parts, join them again,
 * and build option lists from the dates found in the data.
 */
#include "core/periods/periods.hpp"

#include <gtest/gtest.h>

namespace oxbel::periods {
namespace {

TEST(FinancialYear, TurnsOnTheFirstOfJuly) {
    struct Row { const char* date; std::optional<int> fy; };
    // A year-month date such as "2024-12" still gives a year. Month 13, empty text and words give
    // none.
    const Row rows[] = {{"2025-06-30", 2024}, {"2025-07-01", 2025}, {"2024-02-29", 2023},
                        {"2024-12", 2024},    {"2024-13-01", std::nullopt}, {"", std::nullopt},
                        {"June 2025", std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.date);
        EXPECT_EQ(financialYearOf(row.date), row.fy);
    }
    // The label ends with the last two digits of the following year, so 1999 and 2099 both end in
    // "-00".
    EXPECT_EQ(financialYearLabel(2024), "FY 2024-25");
    EXPECT_EQ(financialYearLabel(1999), "FY 1999-00");
    EXPECT_EQ(financialYearLabel(2099), "FY 2099-00");
    // The year may be an int or a string of digits. A "FY" prefix is not accepted, and an empty
    // date is never inside.
    EXPECT_TRUE(isInFinancialYear("2025-06-30", 2024));
    EXPECT_TRUE(isInFinancialYear("2025-06-30", "2024"));
    EXPECT_FALSE(isInFinancialYear("2025-07-01", "2024"));
    EXPECT_FALSE(isInFinancialYear("2025-06-30", "FY2024"));
    EXPECT_FALSE(isInFinancialYear("", 2024));
}

TEST(PeriodKeys, NameWindowsLabelsAndPhrases) {
    const char* today = "2025-03-10";
    struct Row { const char* key; std::optional<DateRange> range; const char* label; const char* phrase; };
    // Keys are case-sensitive and need four-digit years, so "YTD" and "fy24" fall back to all
    // time. ytd and fytd end today, and months end on their true last day: 29 Feb in 2024, 28 Feb
    // in 2025.
    const Row rows[] = {
        {"ytd", DateRange{"2025-01-01", "2025-03-10"}, "2025 to date", "this year"},
        {"fytd", DateRange{"2024-07-01", "2025-03-10"}, "FY 2024-25 to date", "this FY so far"},
        {"fy2024", DateRange{"2024-07-01", "2025-06-30"}, "FY 2024-25", "that FY"},
        {"y2024", DateRange{"2024-01-01", "2024-12-31"}, "2024", "that year"},
        {"2024-02", DateRange{"2024-02-01", "2024-02-29"}, "February 2024", "that month"},
        {"2025-02", DateRange{"2025-02-01", "2025-02-28"}, "February 2025", "that month"},
        {"2025-13", std::nullopt, "All time", "overall"},
        {"", std::nullopt, "All time", "overall"},
        {"fy24", std::nullopt, "All time", "overall"},
        {"YTD", std::nullopt, "All time", "overall"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(periodRange(row.key, today), row.range);
        EXPECT_EQ(periodLabel(row.key, today), row.label);
        EXPECT_EQ(periodPhrase(row.key), row.phrase);
    }
}

TEST(PeriodKeys, FiltersRejectEmptyDatesAndKeepBounds) {
    // Both ends are inclusive. An empty date fails even the all-time filter, which otherwise
    // accepts any text.
    auto fy = periodFilter("fy2024", "2025-03-10");
    EXPECT_TRUE(fy("2024-07-01"));
    EXPECT_TRUE(fy("2025-06-30"));
    EXPECT_FALSE(fy("2024-06-30"));
    EXPECT_FALSE(fy("2025-07-01"));
    EXPECT_FALSE(fy(""));
    auto all = periodFilter("2025-13", "2025-03-10");
    EXPECT_TRUE(all("1999-01-01"));
    EXPECT_TRUE(all("not a date"));
    EXPECT_FALSE(all(""));
}

TEST(PeriodKeys, LengthInYears) {
    // Length is the inclusive day count divided by 365. That gives 366/365 for 2024 and 1/365 for
    // a ytd on 1 January, while all time counts as one year.
    EXPECT_DOUBLE_EQ(periodYears("y2024", "2025-03-10"), 366.0 / 365);
    EXPECT_DOUBLE_EQ(periodYears("2025-02", "2025-03-10"), 28.0 / 365);
    EXPECT_DOUBLE_EQ(periodYears("", "2025-03-10"), 1);
    EXPECT_DOUBLE_EQ(periodYears("ytd", "2025-01-01"), 1.0 / 365);
}

TEST(PeriodKeys, ComparisonWindows) {
    struct Row { const char* key; const char* today; std::optional<Comparison> cmp; };
    // A month compares with the month before it. ytd and fytd step back one year and keep the same
    // month-day text, so ytd on 2024-02-29 compares with 2023-01-01 to 2023-02-29. All time has no
    // comparison.
    const Row rows[] = {
        {"2025-01", "2025-03-10", Comparison{{"2024-12-01", "2024-12-31"}, "last month"}},
        {"2024-03", "2025-03-10", Comparison{{"2024-02-01", "2024-02-29"}, "last month"}},
        {"ytd", "2024-02-29", Comparison{{"2023-01-01", "2023-02-29"}, "the same point last year"}},
        {"fytd", "2025-03-10", Comparison{{"2023-07-01", "2024-03-10"}, "the same point last FY"}},
        {"fy2024", "2025-03-10", Comparison{{"2023-07-01", "2024-06-30"}, "last FY"}},
        {"y2025", "2025-03-10", Comparison{{"2024-01-01", "2024-12-31"}, "last year"}},
        {"", "2025-03-10", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(comparisonPeriod(row.key, row.today), row.cmp);
    }
    // On a leap day the comparison end 2023-02-29 takes in 28 February and nothing after it.
    auto leap = comparisonPeriod("ytd", "2024-02-29")->range;
    // Ranges hold ISO date strings, so compared as text 2023-02-29 admits 28 February but stops
    // before 1 March.
    EXPECT_TRUE(leap.start <= "2023-02-28" && "2023-02-28" <= leap.end);
    EXPECT_FALSE("2023-03-01" <= leap.end);
    EXPECT_EQ(periodRange("ytd", "2024-02-29"), (DateRange{"2024-01-01", "2024-02-29"}));
}

TEST(PeriodPicker, SplitsJoinsAndChangesYears) {
    const char* today = "2025-03-10";
    // A month key splits into a calendar-year part and a month. Year-level keys keep an empty
    // month, and an unknown key gives two empty parts.
    EXPECT_EQ(splitPeriodKey("2025-03"), (SplitKey{"y2025", "03"}));
    EXPECT_EQ(splitPeriodKey("fy2024"), (SplitKey{"fy2024", ""}));
    EXPECT_EQ(splitPeriodKey("ytd"), (SplitKey{"ytd", ""}));
    EXPECT_EQ(splitPeriodKey("whatever"), (SplitKey{"", ""}));

    struct Row { const char* year; const char* month; const char* joined; const char* changed; };
    // With an empty or ytd year part, a month takes today's calendar year (04 gives 2025-04). An
    // unknown year part comes back as it is. changePeriodYear keeps the month only under a
    // calendar-year part such as y2023, and otherwise returns the year key, with empty becoming
    // fytd.
    const Row rows[] = {
        {"", "", "fytd", "fytd"},         {"", "04", "2025-04", "fytd"},
        {"ytd", "", "ytd", "ytd"},        {"ytd", "04", "2025-04", "ytd"},
        {"fytd", "03", "2024-03", "fytd"}, {"fytd", "", "fytd", "fytd"},
        {"fy2024", "03", "2024-03", "fy2024"}, {"fy2024", "", "fy2024", "fy2024"},
        {"y2023", "11", "2023-11", "2023-11"}, {"y2023", "", "y2023", "y2023"},
        {"bogus", "05", "bogus", "bogus"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.year) + "/" + row.month);
        EXPECT_EQ(joinPeriodKey(row.year, row.month, today), row.joined);
        EXPECT_EQ(changePeriodYear(row.year, row.month, today), row.changed);
    }
}

TEST(PeriodPicker, OptionsWithoutDatesOfferTodaysYears) {
    // With no dates, only today's calendar and financial years are offered, each after its to-date
    // entry. All twelve months are unflagged, and months[2] is March.
    auto options = periodOptions({}, "2025-03-10", "2025-03");
    ASSERT_EQ(options.calendarYears.size(), 2u);
    EXPECT_EQ(options.calendarYears[0], (PeriodOption{"ytd", "2025 to date"}));
    EXPECT_EQ(options.calendarYears[1], (PeriodOption{"y2025", "2025"}));
    ASSERT_EQ(options.financialYears.size(), 2u);
    EXPECT_EQ(options.financialYears[0], (PeriodOption{"fytd", "FY 2024-25 to date"}));
    EXPECT_EQ(options.financialYears[1], (PeriodOption{"fy2024", "FY 2024-25"}));
    ASSERT_EQ(options.months.size(), 12u);
    for (const MonthOption& m : options.months) EXPECT_FALSE(m.hasData) << m.value;
    EXPECT_EQ(options.months[2].value, "03");
    EXPECT_EQ(options.months[2].label, "March");
}

TEST(PeriodPicker, OptionsFromDatesKeepTheStoredKeyAndFlagMonths) {
    std::vector<std::string_view> dates{"2023-08-05", "2023-05-01", "", "bad", "2023-05-20"};
    // Empty and unreadable dates are skipped. 2023-08-05 gives fy2023, and the May 2023 dates give
    // fy2022. The stored fy2019 is still offered although no data falls in it, and no month is
    // flagged for it.
    auto options = periodOptions(dates, "2025-03-10", "fy2019");
    std::vector<std::string> calendar, financial;
    for (const auto& o : options.calendarYears) calendar.push_back(o.value);
    for (const auto& o : options.financialYears) financial.push_back(o.value);
    EXPECT_EQ(calendar, (std::vector<std::string>{"y2023"}));
    EXPECT_EQ(financial, (std::vector<std::string>{"fy2023", "fy2022", "fy2019"}));
    for (const MonthOption& m : options.months) EXPECT_FALSE(m.hasData) << m.value;  // 2019

    auto underYear = periodOptions(dates, "2025-03-10", "2023-05");
    // Flags follow the selected year 2023 at month minus one: May (4) and August (7) have data,
    // June (6) has none.
    EXPECT_TRUE(underYear.months[4].hasData);
    EXPECT_TRUE(underYear.months[7].hasData);
    EXPECT_FALSE(underYear.months[6].hasData);
    auto ytd = periodOptions(dates, "2025-03-10", "ytd");
    EXPECT_EQ(ytd.calendarYears.front().value, "ytd");
    // A stored ytd leads the calendar list. The financial list starts with fy2023, the newest year
    // in the data.
    EXPECT_EQ(ytd.financialYears.front().value, "fy2023");
}

TEST(FinancialYearRange, MovesBackByOffsetAndLabelsExactRanges) {
    // The range is the financial year holding the date, and the offset steps back whole years, so
    // 2025-07-01 with offset 1 gives FY 2024-25. A label comes back only for an exact 1 July to 30
    // June span.
    EXPECT_EQ(financialYearRange("2025-06-30"), (DateRange{"2024-07-01", "2025-06-30"}));
    EXPECT_EQ(financialYearRange("2025-07-01", 1), (DateRange{"2024-07-01", "2025-06-30"}));
    EXPECT_EQ(financialYearRange("nonsense"), std::nullopt);
    EXPECT_EQ(financialYearLabelOfRange("2024-07-01", "2025-06-30"), "FY 2024-25");
    EXPECT_EQ(financialYearLabelOfRange("2024-07-01", "2025-06-29"), std::nullopt);
    EXPECT_EQ(financialYearLabelOfRange("2024-07-02", "2025-06-30"), std::nullopt);
    EXPECT_EQ(financialYearLabelOfRange("", ""), std::nullopt);
}

}  // namespace
}  // namespace oxbel::periods
