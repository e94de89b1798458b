/*
 * Tests the year summary and the choice of years to summarise. buildYearSummary takes the rows and
 * an options value: the from and to dates, a category order, a field these tests leave empty, a
 * merchant alias object and a merchant limit. It returns month buckets, totals for each category
 * and merchant, and highlights. Money in months, merchants and days is counted in cents, while the
 * net cash flow is in dollars. yearOptions picks a preferred financial year and lists calendar
 * years from the dates of the rows and today.
 */
#include "core/analysis/year_summary.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/fixtures.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::analysis {
namespace {

using testing::txLine;
using testing::txLines;

TEST(YearSummary, IncomeOnlyHasNoCategoryMerchantMomentOrMonthHighlight) {
    // Income alone fills only the money flows: 500 in becomes 50000 cents in August, which is
    // month index 1 of the year starting in July.
    const auto rows = txLines({"i 2024-08-01 income 500 A {\"category\":\"Salary\",\"description\":\"Pay\"}"});
    const YearSummary s = buildYearSummary(rows, {"2024-07-01", "2025-06-30", {}, {}, {}, 5});
    EXPECT_TRUE(s.categories.empty());
    EXPECT_TRUE(s.merchants.empty());
    EXPECT_FALSE(s.highlights.topCategory);
    EXPECT_FALSE(s.highlights.biggestPurchase);
    EXPECT_FALSE(s.highlights.biggestDay);
    EXPECT_FALSE(s.highlights.busiestMonth);
    EXPECT_EQ(s.months.size(), 12u);
    EXPECT_EQ(s.months[1].label, "August 2024");
    EXPECT_EQ(s.months[1].flow.in, 50000);
    EXPECT_DOUBLE_EQ(s.flow.netCashFlow, 500);
}

TEST(YearSummary, TiesGoToWhatCameFirst) {
    const auto rows = txLines({
        "b 2024-07-09 expense 80 Card {\"category\":\"Travel\",\"description\":\"Train\"}",
        "a 2024-07-05 expense 80 Card {\"category\":\"Groceries\",\"description\":\"Shop\"}",
        "c 2024-08-02 expense 80 Card {\"category\":\"Groceries\",\"description\":\"Shop\"}",
        "d 2024-09-01 expense 80 Card {\"category\":\"Fuel\",\"description\":\"Fuel\"}",
        "e 2024-09-01 expense 80 Card {\"category\":\"Fuel\",\"description\":\"Fuel\"}",
    });
    const std::vector<std::string> order{"Travel"};
    // No dates are given, so from and to come from the earliest and latest rows. Travel is placed
    // first by the order given.
    const YearSummary s = buildYearSummary(rows, {{}, {}, order, {}, {}, 10});
    // Sections in order Travel, Fuel, Groceries: the first 80 met is the train.
    ASSERT_TRUE(s.highlights.biggestPurchase);
    EXPECT_EQ(s.highlights.biggestPurchase->description, "Train");
    EXPECT_EQ(s.highlights.biggestPurchase->category, "Travel");
    EXPECT_EQ(s.highlights.biggestDay->date, "2024-09-01");
    // Two 80 charges on 1 September make 160, stored as 16000 cents. The four distinct spending
    // dates give spendDays 4.
    EXPECT_EQ(s.highlights.biggestDay->spent, 16000);
    EXPECT_EQ(s.highlights.spendDays, 4u);
    // July and September both spent 160: the earlier month is the busiest.
    ASSERT_TRUE(s.highlights.busiestMonth);
    EXPECT_EQ(s.months.at(*s.highlights.busiestMonth).month, "2024-07");
    EXPECT_EQ(s.from, "2024-07-05");
    EXPECT_EQ(s.to, "2024-09-01");
    // Fuel and Groceries tie at 160: by name.
    ASSERT_EQ(s.categories.size(), 3u);
    EXPECT_EQ(s.categories[0].category, "Fuel");
    EXPECT_EQ(s.categories[1].category, "Groceries");
    // Fuel's 160 out of 400 total spending is 40 percent.
    EXPECT_DOUBLE_EQ(s.categories[0].share, 40);
}

TEST(YearSummary, MerchantsUseAliasesAndTheLimit) {
    const auto rows = txLines({
        "a 2024-07-05 expense 10 Card {\"category\":\"Groceries\",\"description\":\"WOOLWORTHS 1234 SYDNEY\"}",
        "b 2024-07-06 expense 15 Bank {\"category\":\"Groceries\",\"description\":\"Woolworths 99 Sydney\"}",
        "c 2024-07-07 expense 20 Card {\"category\":\"Fuel\",\"description\":\"Shell Coles Express\"}",
        "d 2024-07-08 expense 1 Card {\"category\":\"Fuel\",\"description\":\"Tiny shop\"}",
        "s 2024-07-08 expense 100 Card {\"category\":\"Savings\",\"description\":\"Not spending\"}",
    });
    // Both supermarket descriptions resolve to the aliased key and merge under one label for 2500
    // cents. The savings row is left out, and the limit of 2 drops the one-dollar shop.
    const YearSummary s =
        buildYearSummary(rows, {{}, {}, {}, {}, testing::jsonOf(R"({"woolworths sydney":"Woolies"})"), 2});
    ASSERT_EQ(s.merchants.size(), 2u);
    EXPECT_EQ(s.merchants[0].label, "Woolies");
    EXPECT_EQ(s.merchants[0].total, 2500);
    EXPECT_EQ(s.merchants[0].count, 2u);
    EXPECT_TRUE(s.merchants[0].accountMixed);
    // With one row each on Card and Bank, the account is mixed, and the tie goes to the account
    // met first.
    EXPECT_EQ(s.merchants[0].account, "Card");  // one each: the first met
    EXPECT_EQ(s.merchants[1].label, "Shell Coles Express");
    EXPECT_FALSE(s.merchants[1].accountMixed);
}

TEST(YearSummary, MonthListIsBoundedAndEmptyWhenBackwards) {
    const auto rows = txLines({"a 2024-07-05 expense 10 Card"});
    // A range of almost ten thousand years is capped at 1200 months. A range that runs backwards
    // gives no months.
    EXPECT_EQ(buildYearSummary(rows, {"0001-01-01", "9999-12-31", {}, {}, {}, 10}).months.size(), 1200u);
    EXPECT_TRUE(buildYearSummary(rows, {"2025-01-01", "2024-01-01", {}, {}, {}, 10}).months.empty());
}

// Rows in 2023-09 belong to the financial year starting July 2023 (fy2023); rows in 2024-09 belong
// to fy2024.
std::vector<ledger::TxPtr> rowsPerYear(int fy2023, int fy2024) {
    std::vector<ledger::TxPtr> rows;
    for (int i = 0; i < fy2023; ++i) rows.push_back(txLine("a" + std::to_string(i) + " 2023-09-01 expense 1 A"));
    for (int i = 0; i < fy2024; ++i) rows.push_back(txLine("b" + std::to_string(i) + " 2024-09-01 expense 1 A"));
    return rows;
}

TEST(YearOptions, PrefersTheFinishedYearWhenItHasAtLeastAsManyRows) {
    // Today falls in fy2024, so fy2023 is the last finished year. It is preferred when it has at
    // least as many rows as the running year, and it ends on 30 June.
    const YearOptions quiet = yearOptions(rowsPerYear(900, 400), "2024-12-16");
    ASSERT_TRUE(quiet.preferred);
    EXPECT_EQ(quiet.preferred->id, "fy2023");
    EXPECT_EQ(quiet.preferred->label, "FY 2023-24");
    EXPECT_EQ(quiet.preferred->to, "2024-06-30");

    // The running year wins once it has more rows. It ends today and is marked running.
    const YearOptions busy = yearOptions(rowsPerYear(900, 1000), "2024-12-16");
    EXPECT_EQ(busy.preferred->id, "fy2024");
    EXPECT_EQ(busy.preferred->label, "FY 2024-25 so far");
    EXPECT_EQ(busy.preferred->to, "2024-12-16");
    EXPECT_TRUE(busy.preferred->running);

    // Calendar years run newest first: the current year up to today, then the earlier year to 31
    // December.
    ASSERT_EQ(busy.calendarYears.size(), 2u);
    EXPECT_EQ(busy.calendarYears[0].label, "2024 so far");
    EXPECT_EQ(busy.calendarYears[1].id, "y2023");
    EXPECT_EQ(busy.calendarYears[1].to, "2023-12-31");

    // A stray row in a year still to come is not a finished year: the running one stays preferred
    // while it is the busier, and the finished one is found past the future one.
    std::vector<ledger::TxPtr> ahead = rowsPerYear(900, 1000);
    ahead.push_back(txLine("z 2031-09-01 expense 1 A"));
    EXPECT_EQ(yearOptions(ahead, "2024-12-16").preferred->id, "fy2024");
    ahead = rowsPerYear(900, 400);
    ahead.push_back(txLine("z 2031-09-01 expense 1 A"));
    EXPECT_EQ(yearOptions(ahead, "2024-12-16").preferred->id, "fy2023");

    // With no rows, or no row with a valid date, there is no preferred year.
    EXPECT_FALSE(yearOptions({}, "2024-12-16").preferred);
    EXPECT_FALSE(yearOptions(txLines({"x not-a-date expense 1 A"}), "2024-12-16").preferred);
}

}  // namespace
}  // namespace oxbel::analysis
