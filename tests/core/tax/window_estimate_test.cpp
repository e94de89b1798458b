/*
 * Checks how windowEstimate turns the income and deductions of a reporting window into a tax
 * estimate. A month window is annualised by 365 over its day count and taxed on the scale of
 * today's financial year. Financial-year keys keep the figures as given and use that year's own
 * scale. An empty key is treated as one year of today's financial year.
 */
#include <gtest/gtest.h>

#include "core/tax/window_estimate.hpp"

namespace oxbel::tax {
namespace {

TEST(WindowEstimate, AMonthIsScaledToAFullYearOnTodaysScale) {
    // A 31-day month of 6000 scales to 6000 × 365 / 31 ≈ 70,645.16, and 310 of deductions to
    // exactly 3650. For a March today the expected financial year is 2024, one less than the
    // calendar year.
    WindowEstimate w = windowEstimate(6000, 310, "2025-03", "2025-03-20");
    EXPECT_TRUE(w.annualised);
    EXPECT_DOUBLE_EQ(w.windowIncome, 6000);
    EXPECT_DOUBLE_EQ(w.estimate.ledgerIncome, 6000 * 365.0 / 31);
    EXPECT_DOUBLE_EQ(w.estimate.deductions, 310 * 365.0 / 31);
    EXPECT_EQ(w.financialYear, 2024);
    // The total must equal estimateTax called directly on the scaled figures, so annualising adds
    // nothing to the tax sum itself.
    EXPECT_DOUBLE_EQ(w.estimate.total, estimateTax({6000 * 365.0 / 31, 310 * 365.0 / 31, 2024}).total);
}

TEST(WindowEstimate, FinancialYearWindowsAreTakenAsTheyStandOnTheirOwnScale) {
    struct Row {
        const char* key;
        int year;
        int scale;
    };
    // Each scale year follows its key, so an old year is taxed on its own scale and not on
    // today's.
    const Row rows[] = {{"fy2024", 2024, 2024}, {"fy2021", 2021, 2021}, {"fytd", 2026, 2026}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // No deductions, so taxable must be the unscaled 50,000.
        WindowEstimate w = windowEstimate(50000, 0, row.key, "2026-08-01");
        EXPECT_FALSE(w.annualised);
        EXPECT_EQ(w.financialYear, row.year);
        EXPECT_EQ(w.estimate.scaleYear, row.scale);
        EXPECT_DOUBLE_EQ(w.estimate.taxable, 50000);
    }
    // The same income on the 2024 scale: 26,800 × 16 % + 5,000 × 30 %.
    EXPECT_DOUBLE_EQ(windowEstimate(50000, 0, "fy2024", "2026-08-01").estimate.grossTax, 5788);
}

TEST(WindowEstimate, AllTimeCountsAsOneYearOfTodaysFinancialYear) {
    // The empty key is flagged as annualised, yet the income stays unscaled at 40000.
    WindowEstimate w = windowEstimate(40000, 0, "", "2025-03-20");
    EXPECT_TRUE(w.annualised);
    EXPECT_DOUBLE_EQ(w.estimate.ledgerIncome, 40000);
    EXPECT_EQ(w.financialYear, 2024);
}

}  // namespace
}  // namespace oxbel::tax
