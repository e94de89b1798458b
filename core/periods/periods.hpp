#pragma once
// Reporting periods: the Australian financial year and the period keys that name a window.
//
// Invariants:
// - Financial year N runs from 1 July N to 30 June N+1 and is labelled "FY N-(N+1 mod 100)".
// - A period key is text: "ytd", "fytd", "fy2024", "y2025", "2025-03", or anything else for all
//   time. A month key with a month outside 1 to 12 is not a month: it means all time.
// - A window is two YYYY-MM-DD texts; a date is inside when start <= date <= end as text, so an
//   empty or missing date is never inside a window, and all time accepts any non-empty date.
// - Nothing here reads a clock: `today` (YYYY-MM-DD, the local day) is always an argument.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oxbel::periods {

struct DateRange {
    std::string start;
    std::string end;
    friend bool operator==(const DateRange&, const DateRange&) = default;
};

struct Comparison {
    DateRange range;
    std::string label;
    friend bool operator==(const Comparison&, const Comparison&) = default;
};

// The financial year of a text that starts YYYY-MM; none otherwise.
std::optional<int> financialYearOf(std::string_view date);
bool isInFinancialYear(std::string_view date, int financialYear);
// The financial year given as text, as a select's value holds it ("2024").
bool isInFinancialYear(std::string_view date, std::string_view financialYear);
std::string financialYearLabel(int financialYear);

std::optional<DateRange> periodRange(std::string_view key, std::string_view today);

class PeriodFilter {
public:
    explicit PeriodFilter(std::optional<DateRange> range) : range_(std::move(range)) {}
    bool operator()(std::string_view date) const {
        if (!range_) return !date.empty();
        return range_->start <= date && date <= range_->end;
    }

private:
    std::optional<DateRange> range_;
};
PeriodFilter periodFilter(std::string_view key, std::string_view today);

// The window's length in years (days counting both ends / 365); 1 for all time.
double periodYears(std::string_view key, std::string_view today);
std::optional<Comparison> comparisonPeriod(std::string_view key, std::string_view today);
std::string periodLabel(std::string_view key, std::string_view today);
std::string_view periodPhrase(std::string_view key);

// A key as the picker's two selects show it: a year part ("y2025", "fy2024", "ytd", "fytd", or ""
// for none) and a month part ("01" to "12", or "").
struct SplitKey {
    std::string yearPart;
    std::string monthPart;
    friend bool operator==(const SplitKey&, const SplitKey&) = default;
};
SplitKey splitPeriodKey(std::string_view key);
std::string joinPeriodKey(std::string_view yearPart, std::string_view monthPart,
                          std::string_view today);
// The key after the year select changes: the month survives only under a calendar year.
std::string changePeriodYear(std::string_view yearPart, std::string_view monthPart,
                             std::string_view today);

struct PeriodOption {
    std::string value;
    std::string label;
    friend bool operator==(const PeriodOption&, const PeriodOption&) = default;
};
struct MonthOption {
    std::string value;  // "01" to "12"
    std::string label;
    bool hasData = false;
};
struct PeriodOptions {
    std::vector<PeriodOption> calendarYears;   // "ytd" first when offered, then newest first
    std::vector<PeriodOption> financialYears;  // "fytd" first when offered, then newest first
    std::vector<MonthOption> months;           // always twelve
};
PeriodOptions periodOptions(std::span<const std::string_view> dates, std::string_view today,
                            std::string_view currentKey);

// The financial year of `date`, moved back `offset` years; none when the date does not start
// YYYY-MM.
std::optional<DateRange> financialYearRange(std::string_view date, int offset = 0);
// "FY N-.." when the range is exactly 1 July N to 30 June N+1.
std::optional<std::string> financialYearLabelOfRange(std::string_view from, std::string_view to);

}  // namespace oxbel::periods
