/*
 * Checks the daily insight cards: dateHash, the rules in dailyInsights, and the order
 * insightCarousel shows the cards in. Each ledger is written in compact line form and run through
 * recurring detection with its stored decisions, then spendingOutlook, then dailyInsights, so each
 * case exercises the whole chain from transactions to text. Every case passes its own today, so
 * each outcome is fixed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/analysis/daily_insight.hpp"
#include "core/analysis/recurring_detection.hpp"
#include "core/categorise/merchant_key.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::analysis {
namespace {

using testing::ledgerFrom;

// Detection is given the stored decisions so that a confirmed bill counts as committed. The same
// items and today then feed both the outlook and the insights.
std::vector<DailyInsight> insightsOn(const ledger::LedgerData& ledger, std::string_view today,
                                     std::string_view period = "day") {
    DetectOptions options;
    options.today = std::string(today);
    options.decisions = ledger.settings["recurringDecisions"];
    std::vector<RecurringItem> items = detectRecurring(*ledger.transactions, options);
    SpendingOutlook outlook = spendingOutlook(ledger, items, today);
    return dailyInsights({ledger, items, outlook, today, period});
}

// Returns null when no insight has that id, which lets tests assert that an insight is absent.
const DailyInsight* find(const std::vector<DailyInsight>& list, std::string_view id) {
    auto it = std::find_if(list.begin(), list.end(), [&](const DailyInsight& i) { return i.id == id; });
    return it == list.end() ? nullptr : &*it;
}

TEST(DailyInsight, DateHashIsDjb2HeldInThirtyTwoBits) {
    // Adjacent dates differ only in their last character, and djb2 ends each step with h*33 + c,
    // so their hashes differ by exactly 1. The empty string yields the djb2 seed.
    EXPECT_EQ(dateHash("2025-03-01"), 1480001900);
    EXPECT_EQ(dateHash("2025-03-02"), 1480001901);
    EXPECT_EQ(dateHash(""), 5381);
}

TEST(DailyInsight, MonthOnMonthWaitsForTheEighthAndAMeaningfulChange) {
    auto ledger = ledgerFrom(R"(
        account A {"name":"Everyday","balance":5000}
        f1 2025-02-03 expense 100 A {"description":"Shop one"}
        m1 2025-03-02 expense 150 A {"description":"Shop two"}
        f2 2025-02-09 expense 500 A {"description":"Shop three"}
    )");
    // Before the eighth of the month, the comparison is not shown at all.
    EXPECT_FALSE(find(insightsOn(*ledger, "2025-03-07"), "month-on-month"));
    auto on8th = insightsOn(*ledger, "2025-03-08");
    auto on9th = insightsOn(*ledger, "2025-03-09");
    // On the 8th, spending up to the same day last month is only f1's 100, against m1's 150 now:
    // (150 − 100) / 100 = 50% more, shown as a warning.
    const DailyInsight* more = find(on8th, "month-on-month");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->headline, "You have spent 50% more than last month");
    EXPECT_EQ(more->detail, "$150 by day 8, against $100 at the same point last month.");
    EXPECT_EQ(more->tone, "warn");
    // By the 9th last month had 600 against this month's 150.
    const DailyInsight* less = find(on9th, "month-on-month");
    ASSERT_TRUE(less);
    // (600 − 150) / 600 = 75% less, which reads as good.
    EXPECT_EQ(less->headline, "You have spent 75% less than last month");
    EXPECT_EQ(less->tone, "good");
}

// A monthly bill of 800 confirmed, due on the 15th, against a balance that covers it or not.
std::string billLedger(double balance) {
    // The decision is keyed by merchantKey so that it matches the key detection derives from Power
    // Co, which makes the bill confirmed.
    return "account A {\"name\":\"Everyday\",\"balance\":" + std::to_string(balance) + "}\n"
           "settings {\"recurringDecisions\":{\"" + categorise::merchantKey("Power Co") + "\":{\"kind\":\"bill\"}}}\n"
           "p1 2024-12-15 expense 800 A {\"description\":\"Power Co\"}\n"
           "p2 2025-01-15 expense 800 A {\"description\":\"Power Co\"}\n"
           "p3 2025-02-15 expense 800 A {\"description\":\"Power Co\"}\n";
}

TEST(DailyInsight, AShortOrTightBalanceOpensEveryDayOtherwiseTheHashPicksAmongTheThreeHeaviest) {
    // The balance is derived: opening balance less the three bills already paid.
    for (const char* day : {"2025-03-01", "2025-03-02", "2025-03-03"}) {
        SCOPED_TRACE(day);
        // An opening balance of 2900 less the three 800 bills leaves 500, below the 800 still due,
        // so short leads on every date whatever the hash.
        auto shortLedger = ledgerFrom(billLedger(2400 + 500));
        auto opening = insightCarousel(insightsOn(*shortLedger, day), day);
        ASSERT_FALSE(opening.empty());
        EXPECT_EQ(opening.front().id, "short");
        EXPECT_EQ(opening.front().headline, "Committed payments exceed your balance");
        EXPECT_EQ(opening.front().detail,
                  "$800 is committed and $500 is available. Spending nothing does not close this. Something has to move.");
    }
    // This leaves 5000, enough for the bill, so the hash picks the opening card.
    auto easy = ledgerFrom(billLedger(2400 + 5000));
    auto ordered = insightsOn(*easy, "2025-03-01");
    ASSERT_GE(ordered.size(), 2u);
    EXPECT_LT(ordered.front().weight, 100);
    for (const char* day : {"2025-03-01", "2025-03-02", "2025-03-03"}) {
        auto carousel = insightCarousel(ordered, day);
        std::size_t pool = std::min<std::size_t>(3, ordered.size());
        // The opener is chosen by dateHash modulo the pool size, where the pool is the three
        // heaviest insights, or fewer if fewer exist; the carousel reorders cards without dropping
        // any.
        EXPECT_EQ(carousel.front().id, ordered[static_cast<std::size_t>(dateHash(day)) % pool].id) << day;
        EXPECT_EQ(carousel.size(), ordered.size());
    }
}

TEST(DailyInsight, SafeAmountFollowsTheDayOrWeekChoice) {
    auto ledger = ledgerFrom(billLedger(2400 + 3800));  // 3800 − 800 leaves 3000 over 30 days
    auto daily = insightsOn(*ledger, "2025-03-01", "day");
    auto weekly = insightsOn(*ledger, "2025-03-01", "week");
    const DailyInsight* day = find(daily, "safe");
    const DailyInsight* week = find(weekly, "safe");
    ASSERT_TRUE(day && week);
    // 3000 over 30 days is 100 a day; the weekly choice shows seven days' worth, 700.
    EXPECT_EQ(day->headline, "You can spend $100 a day");
    EXPECT_EQ(week->headline, "You can spend $700 a week");
    EXPECT_EQ(day->detail, "For the next 30 days, after $800 of bills.");
    // The period flag marks the card whose wording follows the day or week choice.
    EXPECT_TRUE(day->period);
}

TEST(DailyInsight, CarouselPutsTheOtherPeriodInsightsAfterTodaysOne) {
    // The fields are id, weight, tone, headline, detail and the period flag; the list is already
    // in descending weight.
    std::vector<DailyInsight> ordered{
        {"a", 70, "warn", "A", "", false}, {"b", 55, "warn", "B", "", false},
        {"c", 45, "warn", "C", "", false}, {"safe", 30, "good", "S", "", true}, {"d", 25, "plain", "D", "", false}};
    // 1480001900 % 3 = 2: the third heaviest opens the day.
    auto carousel = insightCarousel(ordered, "2025-03-01");
    std::vector<std::string> ids;
    for (const DailyInsight& i : carousel) ids.push_back(i.id);
    // After the opener comes the period insight, then the rest in their weight order.
    EXPECT_EQ(ids, (std::vector<std::string>{"c", "safe", "a", "b", "d"}));
}

TEST(DailyInsight, CountedRulesSayWhatTheyCounted) {
    auto ledger = ledgerFrom(R"(
        account A {"name":"Everyday","balance":100}
        record savingsAccounts s1 {"name":"Holiday","balance":300,"target":1000,"targetDate":"2025-04-09"}
        r1 2025-01-02 expense 10 A {"description":"Stationery","category":"Office","deductible":true}
        r2 2025-01-03 expense 20 A {"description":"Stationery","category":"Office","deductible":true}
        r3 2025-01-04 expense 30.4 A {"description":"Books","category":"Office","deductible":true}
        r4 2025-01-05 expense 40 A {"description":"Books","category":"Office","deductible":true,"receipt":"r4.jpg"}
        n1 2025-02-26 expense 1 A {"description":"Thing one"}
        n2 2025-02-27 expense 1 A {"description":"Thing two"}
        n3 2025-02-28 expense 1 A {"description":"Thing three"}
        n4 2025-03-01 expense 1 A {"description":"Thing four"}
        n5 2025-03-02 expense 1 A {"description":"Thing five"}
    )");
    // By 10 March, nothing has been spent since 2 March.
    auto insights = insightsOn(*ledger, "2025-03-10");
    const DailyInsight* receipts = find(insights, "no-receipt");
    ASSERT_TRUE(receipts);
    // r1 to r3 are deductible with no receipt: 10 + 20 + 30.4 = 60.4, shown as $60. r4 has a
    // receipt and is not counted.
    EXPECT_EQ(receipts->headline, "3 deductions have no receipt");
    EXPECT_EQ(receipts->detail, "$60 you may not be able to substantiate. Easier to find now than at tax time.");
    const DailyInsight* uncategorised = find(insights, "uncategorised");
    ASSERT_TRUE(uncategorised);
    // Only n1 to n5 lack a category; the r rows are filed under Office.
    EXPECT_EQ(uncategorised->headline, "5 transactions have no category");
    const DailyInsight* streak = find(insights, "no-spend-streak");
    ASSERT_TRUE(streak);
    EXPECT_EQ(streak->headline, "7 days without spending");  // the 3rd to the 9th
    EXPECT_EQ(streak->weight, 27);
    const DailyInsight* goal = find(insights, "goal");
    ASSERT_TRUE(goal);
    // 300 of the 1,000 target is 30%, and 10 March to 9 April is 30 days.
    EXPECT_EQ(goal->headline, "Holiday is 30% funded");
    EXPECT_EQ(goal->detail, "$300 of $1,000, with 30 days to go.");
    EXPECT_EQ(goal->tone, "plain");
}

}  // namespace
}  // namespace oxbel::analysis
