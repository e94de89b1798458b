/*
 * Tests the summaries built over recurring items: the state of an item from how far its next
 * charge is overdue, the monthly cost of owed outgoing items, the list of charges due soon, and
 * price rises with their yearly effect. The item helper makes an outgoing, confirmed item whose
 * key doubles as its label and whose kind doubles as its suggested kind, so each test sets only
 * the fields it checks.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/analysis/recurring_costs.hpp"
#include "core/analysis/recurring_price_rises.hpp"
#include "core/analysis/recurring_state.hpp"
#include "core/analysis/recurring_upcoming.hpp"

namespace oxbel::analysis {
namespace {

// daysUntilNext left empty stands for no known today. Negative values mean the charge is overdue
// by that many days.
RecurringItem item(std::string key, std::string kind, std::string cadence, int interval,
                   double typical, std::optional<int> daysUntilNext = std::nullopt) {
    RecurringItem it;
    it.key = it.label = std::move(key);
    it.direction = "out";
    it.kind = it.suggestedKind = std::move(kind);
    it.cadence = std::move(cadence);
    it.intervalDays = interval;
    it.typicalAmount = typical;
    it.daysUntilNext = daysUntilNext;
    it.needsConfirmation = false;
    return it;
}

TEST(RecurringState, GraceIsAQuarterIntervalBetweenThreeAndFourteenDays) {
    struct Row {
        int interval;
        std::optional<int> days;
        const char* state;
    };
    // Grace is round(interval ÷ 4), clamped to 3..14. Overdue by up to the grace is active;
    // overdue by more than the grace but at most one interval is late; anything beyond is lapsed.
    // For example, with interval 30 and grace 8, 30 days overdue is late and 31 days is lapsed.
    const Row rows[] = {
        {30, -8, "active"},   // grace round(7.5) = 8
        {30, -9, "late"},
        {30, -10, "late"},
        {30, -30, "late"},
        {30, -31, "lapsed"},
        {0, -8, "active"},    // a missing interval counts as 30
        {0, -31, "lapsed"},
        {7, -3, "active"},    // round(1.75) = 2, raised to 3
        {7, -4, "late"},
        {7, -8, "lapsed"},
        {365, -14, "active"}, // round(91.25) = 91, held at 14
        {365, -15, "late"},
        {30, 5, "active"},
        {30, std::nullopt, "active"},  // no today
    };
    for (const Row& row : rows) {
        // 999 only marks the rows with no days in the trace output.
        SCOPED_TRACE(::testing::Message() << row.interval << " days, " << row.days.value_or(999));
        EXPECT_EQ(recurringState(item("x", "bill", "", row.interval, 10, row.days)), row.state);
    }
}

TEST(RecurringCosts, MonthlyCostCountsOwedOutgoingItemsInCents) {
    // Only bills and subscriptions count by default, each as typical × charges per year ÷ 12,
    // rounded to cents. Monthly counts 12 charges a year rather than 365 ÷ 30, so 22.99 stays
    // 22.99. Quarterly counts 4, so 300 becomes 100.
    std::vector<RecurringItem> items{
        item("netflix", "subscription", "monthly", 30, 22.99),
        item("gym", "subscription", "weekly", 7, 10),         // 10 × 52 ÷ 12 = 43.333… → 43.33
        item("power", "bill", "quarterly", 91, 300),          // 100
        item("odd", "bill", "", 10, 1),                       // 365 ÷ 10 ÷ 12 = 3.0416… → 3.04
        item("shop", "spending", "weekly", 7, 150),           // not a bill or a subscription
    };
    RecurringItem salary = item("pay", "subscription", "monthly", 30, 5000);
    salary.direction = "in";
    items.push_back(salary);
    RecurringItem cancelled = item("old", "subscription", "monthly", 30, 99);
    cancelled.retired = true;
    items.push_back(cancelled);

    // The incoming and retired items add nothing, even though both are monthly subscriptions.
    EXPECT_DOUBLE_EQ(monthlyCost(items), 22.99 + 43.33 + 100 + 3.04);
    const std::string_view spending[] = {"spending"};
    // A kinds list replaces the default kinds: the weekly spending item alone gives 150 × 52 ÷ 12
    // = 650.
    EXPECT_DOUBLE_EQ(monthlyCost(items, spending), 650);
    EXPECT_EQ(chargesPerYear(items[3]), 36.5);
    // With no cadence and interval 0 there is no yearly count, which avoids dividing by zero.
    EXPECT_EQ(chargesPerYear(item("none", "bill", "", 0, 1)), 0);
}

TEST(UpcomingCharges, ListsOwedChargesDueSoonIncludingOverdueBills) {
    // Expected results: items due within 14 days are kept (edge at 14 is in, later at 20 is out).
    // An overdue bill stays even 40 days late, while a subscription stays when 10 days late but
    // not when 40 days late. Spending, sent, retired and undated items are left out.
    std::vector<RecurringItem> items{
        item("later", "bill", "monthly", 30, 1, 20),
        item("soon", "bill", "monthly", 30, 1, 3),
        item("overdue bill", "bill", "monthly", 30, 1, -40),
        item("lapsed sub", "subscription", "monthly", 30, 1, -40),
        item("late sub", "subscription", "monthly", 30, 1, -10),
        item("edge", "subscription", "monthly", 30, 1, 14),
        item("shop", "spending", "weekly", 7, 1, 1),
        item("unknown day", "bill", "monthly", 30, 1),
    };
    RecurringItem cancelled = item("cancelled", "bill", "monthly", 30, 1, 2);
    cancelled.retired = true;
    items.push_back(cancelled);
    RecurringItem sent = item("to mum", "sent", "monthly", 30, 1, 2);
    items.push_back(sent);

    std::vector<std::string> keys;
    for (const RecurringItem& it : upcomingCharges(items)) keys.push_back(it.key);
    // Results are sorted by days until next, so the most overdue comes first: −40, −10, 3, 14.
    EXPECT_EQ(keys, (std::vector<std::string>{"overdue bill", "late sub", "soon", "edge"}));
    // The second argument bounds daysUntilNext from above. At −50 even the bill 40 days overdue
    // falls outside, so nothing is listed.
    EXPECT_TRUE(upcomingCharges(items, -50).empty());
}

TEST(PriceRises, RisesOnOutgoingItemsWithTheirYearlyEffect) {
    auto changed = [](RecurringItem it, double from, double to) {
        it.changed = PriceChange{from, to, to - from, "2025-03-01"};
        return it;
    };
    std::vector<RecurringItem> items{
        changed(item("netflix", "subscription", "monthly", 30, 25.99), 22.99, 25.99),  // 36 a year
        changed(item("gym", "subscription", "weekly", 7, 12), 10, 12),                 // 104 a year
        changed(item("power", "bill", "quarterly", 91, 280), 300, 280),                // a fall
    };
    RecurringItem pay = changed(item("pay", "income", "monthly", 30, 5100), 5000, 5100);
    pay.direction = "in";
    items.push_back(pay);

    // Only rises on outgoing items count, so the falling bill and the incoming pay drop out.
    // perYear is diff × charges per year: 2 × 52 = 104 and 3 × 12 = 36. Rises are listed largest
    // first, and the total is 140.
    PriceRises rises = priceRises(items);
    ASSERT_EQ(rises.rises.size(), 2u);
    EXPECT_EQ(rises.rises[0].key, "gym");
    EXPECT_DOUBLE_EQ(rises.rises[0].perYear, 104);
    EXPECT_EQ(rises.rises[1].key, "netflix");
    EXPECT_DOUBLE_EQ(rises.rises[1].perYear, 36);
    EXPECT_DOUBLE_EQ(rises.perYear, 140);
}

}  // namespace
}  // namespace oxbel::analysis
