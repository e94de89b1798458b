/*
 * Tests capsScreen, which turns budgetCaps settings and expense rows into ready-made screen text.
 * It gives one card per cap sorted by category name, a panel for caps over their limit, the
 * categories and periods offered for a new cap, and an empty-state line.
 */
#include "core/views/budget_caps_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using testing::ledgerFrom;

// Today is Wednesday 8 January 2025: the week runs Sunday 5 to Saturday 11 January.
constexpr std::string_view kToday = "2025-01-08";

TEST(BudgetCapsScreen, CardsAndOverPanelInCategoryOrder) {
    auto ledger = ledgerFrom(R"(
        t1 2025-01-06 expense  160  - {"category": "Groceries"}
        t2 2025-01-04 expense  500  - {"category": "Groceries"}
        t3 2025-01-07 expense  30.5 - {"category": "Food & Drink"}
        t4 2025-01-07 received 20   - {"category": "Food & Drink"}
        settings {"budgetCaps": {"Groceries": {"amount": 150, "period": "week", "weekly": 150}, "Food & Drink": {"amount": 200, "period": "month"}, "Gone category": {"weekly": 50}}})");
    // The cards come sorted by category name, and "Gone category" is kept even though no built-in
    // category has that name.
    CapsScreen screen = capsScreen(*ledger, kToday);

    ASSERT_EQ(screen.cards.size(), 3u);
    EXPECT_EQ(screen.cards[0].category, "Food & Drink");
    EXPECT_EQ(screen.cards[1].category, "Gone category");
    EXPECT_EQ(screen.cards[2].category, "Groceries");

    const CapCard& food = screen.cards[0];  // the received refund does not reduce spent
    EXPECT_FALSE(food.over);
    // Only expenses count, so the received 20 is not subtracted. 30.5 of 200 is 15.25 %, shown as
    // a 15.3 width and rounded to 15 % in the used text, with 169.50 left.
    EXPECT_EQ(food.spent, "$30.50");
    EXPECT_EQ(food.of, "of $200.00 this month");
    EXPECT_EQ(food.width, "15.3");
    EXPECT_EQ(food.bar, "green");
    EXPECT_EQ(food.window, "1 Jan to 31 Jan 2025");
    EXPECT_EQ(food.used, "15% used, $169.50 left");

    const CapCard& old = screen.cards[1];  // an old weekly-only cap on a category that no longer exists
    // A cap holding only a weekly figure is read as a weekly cap of that amount.
    EXPECT_EQ(old.of, "of $50.00 this week");
    EXPECT_EQ(old.window, "5 Jan to 11 Jan 2025");

    const CapCard& groceries = screen.cards[2];  // Saturday's 500 is last week's
    EXPECT_TRUE(groceries.over);
    // 160 against 150 is over the limit. The width stops at 100.0 and the amount left stops at
    // 0.00.
    EXPECT_EQ(groceries.width, "100.0");
    EXPECT_EQ(groceries.bar, "red");
    EXPECT_EQ(groceries.used, "100% used, $0.00 left");

    EXPECT_EQ(screen.overHeading, "1 cap over the limit");
    ASSERT_EQ(screen.overLines.size(), 1u);
    EXPECT_EQ(screen.overLines[0].category, "Groceries");
    // The figures text starts with ": " and ends with ", ", so the category and the excess can be
    // shown apart from it.
    EXPECT_EQ(screen.overLines[0].figures, ": $160.00 of $150.00 this week, ");
    EXPECT_EQ(screen.overLines[0].excess, "$10.00 over");
    EXPECT_EQ(screen.empty, "");
}

TEST(BudgetCapsScreen, OffersSpendingCategoriesOnlyAndSaysWhenEmpty) {
    auto ledger = ledgerFrom(R"(
        settings {"deletedCategories": ["Food & Drink"]}
        settings {"customCategories": [{"name": "Pets", "emoji": "🐶"}]})");
    CapsScreen screen = capsScreen(*ledger, kToday);

    std::vector<std::string> offered;
    for (const CapChoice& c : screen.categories) offered.push_back(c.value);
    // Non-spending categories and deleted ones are never offered. Custom categories come after the
    // built-in ones.
    for (std::string_view moved : {"Investments", "Savings", "Transfer", "Income", "Food & Drink"})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), moved), 0) << moved;
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.back(), "Pets");
    EXPECT_EQ(screen.categories.back().label, "Pets");  // only the built-in table gives emoji
    EXPECT_EQ(screen.categories.front().label, "🛒 Groceries");

    // Five periods are offered, with Yearly last.
    ASSERT_EQ(screen.periods.size(), 5u);
    EXPECT_EQ(screen.periods[4].label, "Yearly");
    EXPECT_TRUE(screen.cards.empty());
    EXPECT_EQ(screen.overHeading, "");
    // With no caps there are no cards and no heading, only the empty line.
    EXPECT_EQ(screen.empty, "No caps set yet. Pick a category, a period and a limit above.");
}

TEST(BudgetCapsScreen, WindowTextAcrossAYear) {
    // Only the end carries a year, even when the window crosses one. A start that cannot be read
    // gives empty text.
    EXPECT_EQ(capWindowText("2024-12-29", "2025-01-04"), "29 Dec to 4 Jan 2025");
    EXPECT_EQ(capWindowText("2024-07-01", "2025-06-30"), "1 Jul to 30 Jun 2025");
    EXPECT_EQ(capWindowText("bad", "2025-06-30"), "");
}

}  // namespace
}  // namespace oxbel::views
