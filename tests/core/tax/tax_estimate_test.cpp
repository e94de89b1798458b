/*
 * Golden-value tests for the tax estimate. estimateTax turns TaxInputs into gross tax, low-income
 * offset, Medicare levy and surcharge, a total and a marginal rate, choosing a rate scale by year.
 * Its parts, medicareLevy, lowIncomeOffset and medicareSurcharge, are also checked alone at
 * threshold points. The braced TaxInputs are positional: income, deductions, year, then capital
 * gain and franking credit, and a sixth false for no hospital cover.
 */
#include "core/tax/tax_estimate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace oxbel::tax {
namespace {

// The tolerance for every amount compared with EXPECT_NEAR: half a cent either way.
constexpr double kCent = 0.005;

// One golden row holding the inputs and every expected output. scaleYear is the year whose rates
// were applied, and scaleKnown says whether the requested year had a scale of its own.
struct EstimateCase {
    std::string name;
    TaxInputs in;
    double grossTax;
    double lito;
    double tax;
    double medicare;
    double surcharge;
    double total;
    double marginalRate;
    int scaleYear;
    bool scaleKnown;
};

// Worked row: 50,000 in 2024 gives gross 5788, less the 250 offset makes 5538, plus a 1000 levy (2
// % of 50,000) makes 6538. Years without a scale fall back (2019 to 2021, no year to the newest,
// 2027) with scaleKnown false. Franking credits above the tax come back as a negative tax.
TEST(EstimateTax, GoldenTable) {
    const std::vector<EstimateCase> cases{
        {"fy2024 at 50,000", {50000, 0, 2024}, 5788, 250, 5538, 1000, 0, 6538, 0.30, 2024, true},
        {"fy2021 at 50,000 on the oldest levy thresholds", {50000, 0, 2021}, 6717, 250, 6467, 1000, 0, 7467, 0.325,
         2021, true},
        {"fy2026 at 50,000", {50000, 0, 2026}, 5520, 250, 5270, 1000, 0, 6270, 0.30, 2026, true},
        {"fy2027 on the legislated 14 % scale", {50000, 0, 2027}, 26800 * 0.14 + 1500, 250,
         26800 * 0.14 + 1500 - 250, 1000, 0, 26800 * 0.14 + 1500 - 250 + 1000, 0.30, 2027, true},
        {"fy2019 falls back to the 2021 scale, not known", {50000, 0, 2019}, 6717, 250, 6467, 1000, 0, 7467, 0.325,
         2021, false},
        {"no year: the newest scale, not known", {50000, 0, std::nullopt}, 26800 * 0.14 + 1500, 250,
         26800 * 0.14 + 1500 - 250, 1000, 0, 26800 * 0.14 + 1500 - 250 + 1000, 0.30, 2027, false},
        {"deductions bring 60,000 down to 50,000", {60000, 10000, 2024}, 5788, 250, 5538, 1000, 0, 6538, 0.30, 2024,
         true},
        {"taxable 18,200 owes nothing", {18200, 0, 2024}, 0, 0, 0, 0, 0, 0, 0.16, 2024, true},
        {"taxable 18,201 owes 16 cents, all offset", {18201, 0, 2024}, 0.16, 0.16, 0, 0, 0, 0, 0.16, 2024, true},
        {"at 45,000 the marginal rate is the next band's", {45000, 0, 2024}, 4288, 325, 3963, 900, 0, 4863, 0.30,
         2024, true},
        {"franking credits beyond the tax are refunded", {10000, 0, 2024, 0, 3000}, 0, 0, -3000, 0, 0, -3000, 0,
         2024, true},
        {"without cover at 110,000: 1 % surcharge", {110000, 0, 2024, 0, 0, false}, 23788, 0, 23788, 2200, 1100,
         27088, 0.30, 2024, true},
        {"without cover at 105,000: no surcharge", {105000, 0, 2024, 0, 0, false}, 22288, 0, 22288, 2100, 0, 24388,
         0.30, 2024, true},
        {"negative and non-numeric inputs count as 0",
         {-5, std::numeric_limits<double>::quiet_NaN(), 2024, -1, std::numeric_limits<double>::infinity()}, 0, 0, 0, 0,
         0, 0, 0, 2024, true},
    };
    for (const EstimateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TaxEstimate e = estimateTax(c.in);
        EXPECT_NEAR(e.grossTax, c.grossTax, kCent);
        EXPECT_NEAR(e.lito, c.lito, kCent);
        EXPECT_NEAR(e.tax, c.tax, kCent);
        EXPECT_NEAR(e.medicare, c.medicare, kCent);
        EXPECT_NEAR(e.surcharge, c.surcharge, kCent);
        EXPECT_NEAR(e.total, c.total, kCent);
        // The marginal rate is a scale constant, so it is compared exactly rather than within a
        // cent.
        EXPECT_DOUBLE_EQ(e.marginalRate, c.marginalRate);
        EXPECT_EQ(e.scaleYear, c.scaleYear);
        EXPECT_EQ(e.scaleKnown, c.scaleKnown);
    }
}

// Income is 40,000 + 6,000 gain + 4,000 credit = 50,000. Less 5,000 deductions leaves 45,000
// taxable, taxed 4288 less the 325 offset less the 4000 credit. The saving is tax at 50,000 (5788)
// minus tax at 45,000 (4288).
TEST(EstimateTax, IncomeAddsCapitalGainAndGrossedUpFrankingAndSavingIsTheDeductionsWorth) {
    const TaxEstimate e = estimateTax({40000, 5000, 2024, 6000, 4000});
    EXPECT_DOUBLE_EQ(e.income, 50000);
    EXPECT_DOUBLE_EQ(e.taxable, 45000);
    EXPECT_NEAR(e.tax, 4288 - 325 - 4000, kCent);
    EXPECT_NEAR(e.deductionSaving, 5788 - 4288, kCent);
}

// Every year uses the 2025 levy thresholds, but they are flagged current only when 2025 itself is
// asked for.
TEST(EstimateTax, LevyThresholdsAreCurrentOnlyInTheirOwnYear) {
    struct Row {
        std::optional<int> year;
        bool current;
    };
    for (const Row& row : std::vector<Row>{{2025, true}, {2026, false}, {2024, false}, {std::nullopt, false}}) {
        SCOPED_TRACE(row.year.value_or(0));
        const TaxEstimate e = estimateTax({50000, 0, row.year});
        EXPECT_EQ(e.levyThresholdYear, 2025);
        EXPECT_EQ(e.levyThresholdsCurrent, row.current);
    }
}

// The levy is nothing up to 28,011 and then shades in at 10 % of the excess: 30,000 gives 0.1 ×
// 1,989 = 198.90. It stops at 2 % of income, which 35,013 reaches (700.26).
TEST(MedicareLevy, ShadesInBetweenTheThresholds) {
    struct Row {
        double taxable;
        double levy;
    };
    for (const Row& row : std::vector<Row>{{28011, 0}, {30000, 198.90}, {35013, 700.26}, {50000, 1000}}) {
        SCOPED_TRACE(row.taxable);
        EXPECT_NEAR(medicareLevy(row.taxable, 2024), row.levy, kCent);
    }
}

// The offset is 700 up to 37,500, falls 5 cents a dollar to 325 at 45,000 (40,000 gives 575), then
// tapers on to nothing at 66,667.
TEST(LowIncomeOffset, TapersToNothingAt66667) {
    struct Row {
        double taxable;
        double offset;
    };
    for (const Row& row : std::vector<Row>{{37500, 700}, {40000, 575}, {45000, 325}, {66667, 0}, {90000, 0}}) {
        SCOPED_TRACE(row.taxable);
        EXPECT_NEAR(lowIncomeOffset(row.taxable), row.offset, kCent);
    }
}

TEST(MedicareSurcharge, FollowsTheTiersAndIsNothingWithCover) {
    EXPECT_EQ(medicareSurcharge(200000, 2024, true), 0);
    EXPECT_NEAR(medicareSurcharge(123000, 2024, false), 1230, kCent);
    EXPECT_NEAR(medicareSurcharge(164000, 2024, false), 2050, kCent);
    EXPECT_NEAR(medicareSurcharge(200000, 2024, false), 3000, kCent);
}

}  // namespace
}  // namespace oxbel::tax
