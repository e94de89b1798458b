/*
 * Computes the estimate from flat tables: resident scales newest first, one set of Medicare levy
 * thresholds and the single-person surcharge tiers. estimateTax floors every input, sums income,
 * subtracts deductions, picks a scale and levy thresholds by year, then runs the pieces in turn.
 * The other public functions are those same pieces, exposed for the screens that explain them.
 * Every year lookup walks newest first and stops at the first table starting on or before the
 * year.
 */
#include "core/tax/tax_estimate.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace oxbel::tax {

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// Bands run in rising limit order; each rate applies only to the slice above the previous band's
// limit, and the first band starts at 0.
struct Band {
    double limit;  // the upper limit of taxable income
    double rate;   // on the income between the previous limit and this one
};

struct Scale {
    int from;  // the financial year it applies from
    std::array<Band, 5> bands;
};

// Newest first. The 2027 scale is legislated: the first rate falls to 14 % from 1 July 2027.
constexpr std::array<Scale, 4> kScales{{
    {2027, {{{18200, 0}, {45000, 0.14}, {135000, 0.30}, {190000, 0.37}, {kNoLimit, 0.45}}}},
    {2026, {{{18200, 0}, {45000, 0.15}, {135000, 0.30}, {190000, 0.37}, {kNoLimit, 0.45}}}},
    {2024, {{{18200, 0}, {45000, 0.16}, {135000, 0.30}, {190000, 0.37}, {kNoLimit, 0.45}}}},
    {2021, {{{18200, 0}, {45000, 0.19}, {120000, 0.325}, {180000, 0.37}, {kNoLimit, 0.45}}}},
}};

struct LevyThresholds {
    int from;
    double lower;
    double upper;
};
constexpr std::array<LevyThresholds, 1> kLevyThresholds{{{2025, 28011, 35013}}};  // newest first

constexpr double kLevyRate = 0.02;
constexpr double kLevyShading = 0.10;

// A single person's surcharge tiers (those from 2026, used for every year).
constexpr std::array<Band, 4> kSurchargeTiers{{{105000, 0}, {123000, 0.01}, {164000, 0.0125}, {kNoLimit, 0.015}}};

// Negative, NaN and infinite inputs all become 0, so no later arithmetic sees them.
double floored(double x) { return std::isfinite(x) && x > 0 ? x : 0; }

// Expects one of the table's start years, as scaleFor returns.
const Scale& scaleStarting(int year) {
    return *std::find_if(kScales.begin(), kScales.end(), [&](const Scale& s) { return s.from == year; });
}

struct ThresholdChoice {
    const LevyThresholds* thresholds;
    bool current;
};
// Only 2025 gets these thresholds marked current. A later year still uses them but not as current,
// and an earlier year or no year falls back to them, also not current.
ThresholdChoice thresholdsFor(std::optional<int> financialYear) {
    if (financialYear)
        for (const LevyThresholds& t : kLevyThresholds)
            if (t.from <= *financialYear) return {&t, t.from == *financialYear};
    return {&kLevyThresholds.back(), false};
}

}  // namespace

// Example: 2025 stops at the 2024 scale, known. 2020 passes every entry and takes 2021, unknown.
// No year takes 2027, unknown.
ScaleChoice scaleFor(std::optional<int> financialYear) {
    if (!financialYear) return {kScales.front().from, false};
    for (const Scale& s : kScales)
        if (s.from <= *financialYear) return {s.from, true};
    return {kScales.back().from, false};
}

// Example on the 2024 scale with 50,000: 0 on the first 18,200, then 26,800 × 0.16 = 4,288, then
// 5,000 × 0.30 = 1,500, for 5,788. The loop stops once income is at or below a band's lower edge.
double taxByScale(double income, int scaleYear) {
    const double x = floored(income);
    double tax = 0;
    double previous = 0;
    for (const Band& band : scaleStarting(scaleYear).bands) {
        if (x <= previous) break;
        tax += (std::min(x, band.limit) - previous) * band.rate;
        previous = band.limit;
    }
    return tax;
}

// The first band whose limit exceeds the income gives the rate, so income exactly at a limit takes
// the next band's rate: 45,000 on the 2024 scale gives 0.30.
double marginalRate(double income, int scaleYear) {
    const auto& bands = scaleStarting(scaleYear).bands;
    for (const Band& band : bands)
        if (band.limit > income) return band.rate;
    return bands.back().rate;
}

// 700 up to 37,500. Then 5 cents less per dollar up to 45,000, so 40,000 gives 575. Then 325 less
// 1.5 cents per dollar, so 50,000 gives 250. The max clips the tiny negative value near 66,667.
double lowIncomeOffset(double taxable) {
    const double x = floored(taxable);
    double offset = 0;
    if (x <= 37500) offset = 700;
    else if (x <= 45000) offset = 700 - 0.05 * (x - 37500);
    else if (x <= 66667) offset = 325 - 0.015 * (x - 45000);
    return std::max(0.0, offset);
}

double medicareLevy(double taxable, std::optional<int> financialYear) {
    const double x = floored(taxable);
    const LevyThresholds& t = *thresholdsFor(financialYear).thresholds;
    if (x <= t.lower) return 0;
    // Inside the shading range the levy is 10 % of the excess over the lower threshold: 30,000
    // gives 1,989 × 0.10 = 198.90. From the upper threshold on, it is 2 % of the whole income, so
    // 40,000 gives 800.
    if (x < t.upper) return (x - t.lower) * kLevyShading;
    return x * kLevyRate;
}

double surchargeRate(double income, bool hospitalCover) {
    if (hospitalCover) return 0;
    const double x = floored(income);
    // Tiers compare with <=, so 105,000 is still rate 0, while 105,001 takes 0.01. Callers apply
    // that rate to the whole income.
    for (const Band& tier : kSurchargeTiers)
        if (x <= tier.limit) return tier.rate;
    return kSurchargeTiers.back().rate;
}

double medicareSurcharge(double income, std::optional<int>, bool hospitalCover) {
    return floored(income) * surchargeRate(income, hospitalCover);
}

TaxEstimate estimateTax(const TaxInputs& in) {
    TaxEstimate e;
    e.ledgerIncome = floored(in.ledgerIncome);
    e.deductions = floored(in.deductions);
    e.capitalGain = floored(in.capitalGain);
    e.frankingCredits = floored(in.frankingCredits);
    e.income = e.ledgerIncome + e.capitalGain + e.frankingCredits;
    e.taxable = std::max(0.0, e.income - e.deductions);
    const ScaleChoice scale = scaleFor(in.financialYear);
    e.scaleYear = scale.year;
    e.scaleKnown = scale.known;
    const ThresholdChoice levy = thresholdsFor(in.financialYear);
    e.levyThresholdYear = levy.thresholds->from;
    e.levyThresholdsCurrent = levy.current;
    e.grossTax = taxByScale(e.taxable, scale.year);
    // The offset is capped at gross tax, so it can bring tax to zero but no lower; only franking
    // credits push tax negative.
    e.lito = std::min(lowIncomeOffset(e.taxable), e.grossTax);
    e.tax = e.grossTax - e.lito - e.frankingCredits;
    e.medicare = medicareLevy(e.taxable, in.financialYear);
    e.surchargeRate = surchargeRate(e.taxable, in.hospitalCover);
    e.surcharge = e.taxable * e.surchargeRate;
    e.total = e.tax + e.medicare + e.surcharge;
    e.marginalRate = marginalRate(e.taxable, scale.year);
    // The tax the deductions remove: scale tax on income before deductions less scale tax after
    // them. It ignores the offset and levies.
    e.deductionSaving = taxByScale(e.income, scale.year) - e.grossTax;
    return e;
}

}  // namespace oxbel::tax
