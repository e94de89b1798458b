/*
 * Parses period key text into a kind, year and month. From that parse it derives date windows,
 * comparison windows, labels, phrases and the picker's split and join of keys. Every public
 * function parses its key afresh, so any unrecognised text takes the all-time branch everywhere.
 * todayOf reads today the same way for each function. periodOptions scans a date list once to
 * build the year, financial-year and month choices the picker shows.
 */
#include "core/periods/periods.hpp"

#include <algorithm>
#include <charconv>
#include <set>

#include "core/dates/dates.hpp"

namespace oxbel::periods {

namespace {

using dates::CivilDate;

// AllTime is the default kind and catches any key that fails to parse.
enum class KeyKind { YearToDate, FinancialYearToDate, FinancialYear, CalendarYear, Month, AllTime };

// year is the calendar year for CalendarYear and Month, and the starting year N for FinancialYear.
// month is set only for Month, and both stay 0 otherwise.
struct Key {
    KeyKind kind = KeyKind::AllTime;
    int year = 0;
    int month = 0;
};

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int number(std::string_view digits) {
    int n = 0;
    // When from_chars fails or the value is out of range, n keeps 0. Callers check allDigits
    // first.
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return n;
}

Key parseKey(std::string_view key) {
    if (key == "ytd") return {KeyKind::YearToDate};
    if (key == "fytd") return {KeyKind::FinancialYearToDate};
    // "fy2024" has size 6, so exactly four digits must follow "fy".
    if (key.size() == 6 && key.starts_with("fy") && allDigits(key.substr(2)))
        return {KeyKind::FinancialYear, number(key.substr(2))};
    if (key.size() == 5 && key.starts_with("y") && allDigits(key.substr(1)))
        return {KeyKind::CalendarYear, number(key.substr(1))};
    // A seven-character key is a month only when yearMonthOf accepts it; otherwise it falls
    // through to all time.
    if (key.size() == 7)
        if (auto ym = dates::yearMonthOf(key)) return {KeyKind::Month, ym->year, ym->month};
    return {};
}

// Today as a date; a malformed `today` (never passed by the host) reads as 1970-01-01.
CivilDate todayOf(std::string_view today) {
    auto ym = dates::yearMonthOf(today);
    if (!ym) return {1970, 1, 1};
    // Shorter text such as "2025-03" takes day 1.
    int day = today.size() >= 10 ? number(today.substr(8, 2)) : 1;
    return {ym->year, ym->month, day};
}

// 2025-06-30 gives 2024, and 2025-07-01 gives 2025.
int financialYearOfDate(const CivilDate& d) { return d.month >= 7 ? d.year : d.year - 1; }

std::string day(int year, int month, int dayOfMonth) {
    return dates::isoText({year, month, dayOfMonth});
}
std::string lastDay(int year, int month) {
    return dates::isoText({year, month, dates::daysInMonth(year, month)});
}
// Uses the first four characters of the month key for January, so years print the way month keys
// print them.
std::string yearText(int year) { return dates::monthKey(year, 1).substr(0, 4); }

// "y2025" and "fy2024". (Appending, rather than "y" + text, also keeps GCC 12's -Wrestrict quiet.)
std::string yearKey(std::string_view prefix, int year) {
    std::string key(prefix);
    key += yearText(year);
    return key;
}

// For n of 2024, the window runs from 2024-07-01 to 2025-06-30.
DateRange financialYearWindow(int n) { return {day(n, 7, 1), day(n + 1, 6, 30)}; }

// `today` with its year lowered by one, kept as text (29 February gives 2023-02-29).
std::string sameDayLastYear(std::string_view today, const CivilDate& t) {
    // A today of "2025-03-15" gives "2024" + "-03-15". min keeps substr within short text.
    return yearText(t.year - 1) + std::string(today.substr(std::min<std::size_t>(4, today.size())));
}

}  // namespace

std::optional<int> financialYearOf(std::string_view date) {
    auto ym = dates::yearMonthOf(date);
    if (!ym) return std::nullopt;
    return financialYearOfDate(*ym);
}

bool isInFinancialYear(std::string_view date, int financialYear) {
    return financialYearOf(date) == financialYear;
}

bool isInFinancialYear(std::string_view date, std::string_view financialYear) {
    // A leading '-' is allowed. More than six digits is refused, so number stays within int range.
    std::string_view digits = financialYear.starts_with('-') ? financialYear.substr(1) : financialYear;
    if (!allDigits(digits) || digits.size() > 6) return false;
    int n = number(digits);
    return isInFinancialYear(date, financialYear.starts_with('-') ? -n : n);
}

std::string financialYearLabel(int financialYear) {
    // The next year is taken mod 100 and kept non-negative. 2024 gives "FY 2024-25", 2008 gives
    // "FY 2008-09", and 1999 gives "FY 1999-00".
    int next = ((financialYear + 1) % 100 + 100) % 100;
    return "FY " + std::to_string(financialYear) + "-" + (next < 10 ? "0" : "") +
           std::to_string(next);
}

std::optional<DateRange> periodRange(std::string_view key, std::string_view today) {
    Key k = parseKey(key);
    CivilDate t = todayOf(today);
    switch (k.kind) {
        case KeyKind::YearToDate: return DateRange{day(t.year, 1, 1), std::string(today)};
        case KeyKind::FinancialYearToDate:
            // For today 2025-03-15 the financial year is 2024, so the window starts 2024-07-01 and
            // ends today as given.
            return DateRange{day(financialYearOfDate(t), 7, 1), std::string(today)};
        case KeyKind::FinancialYear: return financialYearWindow(k.year);
        case KeyKind::CalendarYear: return DateRange{day(k.year, 1, 1), day(k.year, 12, 31)};
        case KeyKind::Month: return DateRange{day(k.year, k.month, 1), lastDay(k.year, k.month)};
        case KeyKind::AllTime: return std::nullopt;
    }
    return std::nullopt;
}

PeriodFilter periodFilter(std::string_view key, std::string_view today) {
    return PeriodFilter(periodRange(key, today));
}

double periodYears(std::string_view key, std::string_view today) {
    auto range = periodRange(key, today);
    // All time, or a window whose ends do not parse, counts as one year.
    if (!range) return 1;
    auto start = dates::parseIsoDate(range->start);
    auto end = dates::parseIsoDate(range->end);
    if (!start || !end) return 1;
    // Both ends are counted: 2025-01-01 to 2025-12-31 is 365 days, which is 1.0. An end before the
    // start also gives 1.
    auto days = dates::dayNumber(*end) - dates::dayNumber(*start) + 1;
    return days > 0 ? static_cast<double>(days) / 365 : 1;
}

std::optional<Comparison> comparisonPeriod(std::string_view key, std::string_view today) {
    Key k = parseKey(key);
    CivilDate t = todayOf(today);
    switch (k.kind) {
        case KeyKind::YearToDate:
            return Comparison{{day(t.year - 1, 1, 1), sameDayLastYear(today, t)},
                              "the same point last year"};
        case KeyKind::FinancialYearToDate:
            // For today 2025-03-15 the comparison is 2023-07-01 to 2024-03-15.
            return Comparison{{day(financialYearOfDate(t) - 1, 7, 1), sameDayLastYear(today, t)},
                              "the same point last FY"};
        case KeyKind::FinancialYear: return Comparison{financialYearWindow(k.year - 1), "last FY"};
        case KeyKind::CalendarYear:
            return Comparison{{day(k.year - 1, 1, 1), day(k.year - 1, 12, 31)}, "last year"};
        case KeyKind::Month: {
            // January steps back to December of the year before, so 2025-01 compares with 2024-12.
            int year = k.month == 1 ? k.year - 1 : k.year;
            int month = k.month == 1 ? 12 : k.month - 1;
            return Comparison{{day(year, month, 1), lastDay(year, month)}, "last month"};
        }
        case KeyKind::AllTime: return std::nullopt;
    }
    return std::nullopt;
}

std::string periodLabel(std::string_view key, std::string_view today) {
    Key k = parseKey(key);
    CivilDate t = todayOf(today);
    switch (k.kind) {
        case KeyKind::YearToDate: return std::to_string(t.year) + " to date";
        case KeyKind::FinancialYearToDate:
            return financialYearLabel(financialYearOfDate(t)) + " to date";
        case KeyKind::FinancialYear: return financialYearLabel(k.year);
        // The label is the four digits after "y".
        case KeyKind::CalendarYear: return std::string(key.substr(1));
        case KeyKind::Month:
            return std::string(dates::monthNames()[k.month - 1]) + " " + yearText(k.year);
        case KeyKind::AllTime: return "All time";
    }
    return "All time";
}

std::string_view periodPhrase(std::string_view key) {
    switch (parseKey(key).kind) {
        case KeyKind::YearToDate: return "this year";
        case KeyKind::FinancialYearToDate: return "this FY so far";
        case KeyKind::FinancialYear: return "that FY";
        case KeyKind::CalendarYear: return "that year";
        case KeyKind::Month: return "that month";
        case KeyKind::AllTime: return "overall";
    }
    return "overall";
}

SplitKey splitPeriodKey(std::string_view key) {
    Key k = parseKey(key);
    switch (k.kind) {
        // "2025-03" splits into {"y2025", "03"}.
        case KeyKind::Month: return {yearKey("y", k.year), std::string(key.substr(5, 2))};
        case KeyKind::AllTime: return {};
        // Any other key becomes the whole year part, with no month.
        default: return {std::string(key), ""};
    }
}

std::string joinPeriodKey(std::string_view yearPart, std::string_view monthPart,
                          std::string_view today) {
    CivilDate t = todayOf(today);
    auto month = [&](int year) { return yearText(year) + "-" + std::string(monthPart); };
    bool hasMonth = !monthPart.empty();
    // With no year part, a month takes today's year; without a month the key defaults to "fytd".
    if (yearPart.empty()) return hasMonth ? month(t.year) : "fytd";
    Key k = parseKey(yearPart);
    switch (k.kind) {
        case KeyKind::YearToDate: return hasMonth ? month(t.year) : "ytd";
        case KeyKind::FinancialYearToDate:
            // A month under fytd takes the financial year's starting year. With today 2025-03-15
            // and "03", this gives "2024-03".
            return hasMonth ? month(financialYearOfDate(t)) : "fytd";
        case KeyKind::FinancialYear: return hasMonth ? month(k.year) : std::string(yearPart);
        case KeyKind::CalendarYear:
            if (hasMonth) return month(k.year);
            break;
        default: break;
    }
    // An unrecognised or all-time year part is returned as it is, and any month is dropped.
    return std::string(yearPart);
}

std::string changePeriodYear(std::string_view yearPart, std::string_view monthPart,
                             std::string_view today) {
    bool calendarYear = parseKey(yearPart).kind == KeyKind::CalendarYear;
    return joinPeriodKey(yearPart, calendarYear ? monthPart : std::string_view{}, today);
}

PeriodOptions periodOptions(std::span<const std::string_view> dateList, std::string_view today,
                            std::string_view currentKey) {
    CivilDate t = todayOf(today);
    // The greater<> ordering makes iteration, and so each option list, run newest first.
    std::set<int, std::greater<>> years;
    std::set<int, std::greater<>> financialYears;
    // The months that hold a date, as year × 100 + month: a ledger's dates come in long runs of
    // one month, so each run is read once.
    std::set<int> dated;
    std::string_view run;
    for (std::string_view d : dateList) {
        // Skips dates that share the last parsed YYYY-MM. Runs that are not next to each other are
        // read again, but the sets drop the duplicates.
        if (!run.empty() && d.starts_with(run)) continue;
        auto ym = dates::yearMonthOf(d);
        if (!ym) continue;
        run = d.substr(0, 7);
        dated.insert(ym->year * 100 + ym->month);
        years.insert(ym->year);
        financialYears.insert(financialYearOfDate(*ym));
    }
    // With no dated rows, today's year and financial year are offered so the lists are never
    // empty.
    if (dated.empty()) {
        years.insert(t.year);
        financialYears.insert(financialYearOfDate(t));
    }
    std::string yearPart = splitPeriodKey(currentKey).yearPart;
    Key current = parseKey(yearPart);
    // The current selection stays listed even when no date falls in it.
    if (current.kind == KeyKind::CalendarYear) years.insert(current.year);
    if (current.kind == KeyKind::FinancialYear) financialYears.insert(current.year);

    PeriodOptions options;
    if (years.contains(t.year) || current.kind == KeyKind::YearToDate)
        options.calendarYears.push_back({"ytd", periodLabel("ytd", today)});
    if (financialYears.contains(financialYearOfDate(t)) ||
        current.kind == KeyKind::FinancialYearToDate)
        options.financialYears.push_back({"fytd", periodLabel("fytd", today)});
    for (int y : years) options.calendarYears.push_back({yearKey("y", y), yearText(y)});
    for (int fy : financialYears)
        options.financialYears.push_back({yearKey("fy", fy), financialYearLabel(fy)});

    bool yearKey = current.kind == KeyKind::CalendarYear || current.kind == KeyKind::FinancialYear;
    // A selected financial year N lists calendar year N's months, so fy2024 checks data for
    // 2024-01 to 2024-12. With no year selected, today's year is used.
    int prefixYear = yearKey ? current.year : t.year;
    for (int m = 1; m <= 12; ++m) {
        std::string prefix = dates::monthKey(prefixYear, m);
        bool hasData = dated.contains(prefixYear * 100 + m);
        options.months.push_back(
            {prefix.substr(5), std::string(dates::monthNames()[m - 1]), hasData});
    }
    return options;
}

std::optional<DateRange> financialYearRange(std::string_view date, int offset) {
    auto fy = financialYearOf(date);
    if (!fy) return std::nullopt;
    // For date 2025-03-15 with offset 1, the financial year 2024 steps back to 2023, giving
    // 2023-07-01 to 2024-06-30.
    return financialYearWindow(*fy - offset);
}

std::optional<std::string> financialYearLabelOfRange(std::string_view from, std::string_view to) {
    auto start = dates::readRealDate(from);
    // `to` must match the 30 June text exactly, character for character.
    if (!start || start->month != 7 || start->day != 1 || to != day(start->year + 1, 6, 30))
        return std::nullopt;
    return financialYearLabel(start->year);
}

}  // namespace oxbel::periods
