/*
 * Turns a window's income and deductions into a tax estimate. A financial-year key is estimated as
 * it stands; any other window is divided by its length in years and estimated on today's year
 * scale. With 0.25 years, $10,000 becomes $40,000.
 */
#include "core/tax/window_estimate.hpp"

#include "core/periods/periods.hpp"

namespace oxbel::tax {

namespace {

// The financial year a key names on its own; none for windows that are not one.
std::optional<int> financialYearKey(std::string_view key, std::string_view today) {
    if (key == "fytd") return periods::financialYearOf(today);
    periods::SplitKey split = periods::splitPeriodKey(key);
    // Only a bare "fyNNNN" key with no month part names a year; "fytd" is answered above.
    if (!split.yearPart.starts_with("fy") || !split.monthPart.empty() || split.yearPart == "fytd") return std::nullopt;
    return periods::financialYearOf(periods::periodRange(key, today).value_or(periods::DateRange{}).start);
}

}  // namespace

WindowEstimate windowEstimate(double income, double deductions, std::string_view periodKey, std::string_view today) {
    WindowEstimate w;
    w.windowIncome = income;
    w.windowDeductions = deductions;
    std::optional<int> year = financialYearKey(periodKey, today);
    w.annualised = !year;
    if (!year) {
        year = periods::financialYearOf(today);
        double years = periods::periodYears(periodKey, today);
        income /= years;
        deductions /= years;
    }
    w.financialYear = year.value_or(0);
    // Hospital cover is passed as true, with no capital gain and no franking credits.
    w.estimate = estimateTax({income, deductions, year, 0, 0, true});
    return w;
}

}  // namespace oxbel::tax
