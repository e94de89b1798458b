#pragma once
// How often something repeats: loan repayments and recurring charges share this one table.
//
// Invariants:
// - The table is fixed and in this order: weekly, fortnightly, monthly, quarterly, annually.
// - A frequency steps either by whole days (`daysApart`, weekly and fortnightly) or by calendar
//   months (`monthsApart`), never both; `perYear` is how many steps a year holds.
// - An id the table does not know reads as monthly (12 a year), so a stored typo still repeats.

#include <array>
#include <string_view>

namespace oxbel::periods {

struct Frequency {
    std::string_view id;
    std::string_view label;
    int perYear;
    int daysApart;    // 0 for the month-based ones
    int monthsApart;  // 0 for the day-based ones
    std::string_view noun;  // "each week", "each month", ...
};

inline constexpr std::array<Frequency, 5> kFrequencies{{
    {"weekly", "Weekly", 52, 7, 0, "week"},
    {"fortnightly", "Fortnightly", 26, 14, 0, "fortnight"},
    {"monthly", "Monthly", 12, 0, 1, "month"},
    {"quarterly", "Quarterly", 4, 0, 3, "quarter"},
    {"annually", "Annually", 1, 0, 12, "year"},
}};

inline constexpr const Frequency& kMonthly = kFrequencies[2];

// The frequency with this id, or monthly.
const Frequency& frequencyOf(std::string_view id);

}  // namespace oxbel::periods
