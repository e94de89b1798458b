/*
 * Tests the safe-to-spend calculation and its helpers. Given a balance, the commitments due, a
 * daily pace, a monthly goal need and today's date, safeToSpend sets a status of short, tight or
 * ok. It also builds a balance line from today over the next 30 days and splits what is spare
 * between goals and spending. Other tests cover how a goal's monthly need is worked out, how the
 * daily pace is read from this month's expenses, which recurring items become commitments, and how
 * amounts convert per period.
 */
#include <gtest/gtest.h>

#include "core/analysis/safe_to_spend.hpp"
#include "core/categorise/merchant_key.hpp"
#include "tests/core/support/fixtures.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::analysis {
namespace {

using testing::txLines;

// The key doubles as the label and the kind is always bill. The due day number is today plus days,
// so the date text passed in must be written to match by hand.
Commitment dueIn(std::string key, double amount, std::string date, std::int64_t todayDay, int days) {
    return {key, key, "bill", amount, std::move(date), todayDay + days};
}

constexpr std::int64_t k2025_03_10 = 20157;  // day number of 2025-03-10

TEST(SafeToSpend, CommitmentsBeyondTheBalanceAreShortWhateverThePace) {
    // The 1200 of rent exceeds the 1000 balance even with no pace, so the status is short and
    // nothing is safe per day.
    std::vector<Commitment> due{dueIn("rent", 1200, "2025-03-20", k2025_03_10, 10)};
    SafeToSpend s = safeToSpend(1000, due, 0, 0, "2025-03-10");
    EXPECT_EQ(s.status, "short");
    EXPECT_DOUBLE_EQ(s.committedTotal, 1200);
    EXPECT_EQ(s.committedCount, 1u);
    EXPECT_DOUBLE_EQ(s.safePerDay, 0);
}

TEST(SafeToSpend, ABillCoveredButNotAtThePaceIsTightOnItsDay) {
    std::vector<Commitment> due{dueIn("power", 800, "2025-03-15", k2025_03_10, 5)};
    // The bill is covered, but with 50 a day of pace the line reaches 1000 − 800 − 5 × 50 = −50 on
    // the bill's day, which makes the status tight. What is left after the bill, 200, is spread
    // over 30 days.
    SafeToSpend s = safeToSpend(1000, due, 50, 0, "2025-03-10");
    EXPECT_EQ(s.status, "tight");
    ASSERT_TRUE(s.shortfallOn);
    EXPECT_EQ(*s.shortfallOn, "2025-03-15");
    ASSERT_EQ(s.line.size(), 31u);
    EXPECT_DOUBLE_EQ(s.line[0].balance, 1000);  // the pace starts tomorrow
    EXPECT_DOUBLE_EQ(s.line[5].balance, -50);
    EXPECT_DOUBLE_EQ(s.safePerDay, 200.0 / 30);
    EXPECT_DOUBLE_EQ(s.endBalance, 1000 - 800 - 50 * 30);
}

TEST(SafeToSpend, GoalsGetOnlyWhatIsSpareAfterBillsAndPace) {
    std::vector<Commitment> due{dueIn("phone", 100, "2025-03-12", k2025_03_10, 2)};
    // 3000 − 100 committed − 30 × 20 reserved leaves 2300: a 500 goal is met in full.
    SafeToSpend met = safeToSpend(3000, due, 20, 500, "2025-03-10");
    EXPECT_DOUBLE_EQ(met.forGoals, 500);
    EXPECT_DOUBLE_EQ(met.goalShortfall, 0);
    EXPECT_DOUBLE_EQ(met.spendable, 2500);
    EXPECT_EQ(met.status, "ok");
    // 1000 − 100 − 600 leaves 300 of the 500 wanted.
    SafeToSpend behind = safeToSpend(1000, due, 20, 500, "2025-03-10");
    EXPECT_DOUBLE_EQ(behind.forGoals, 300);
    EXPECT_DOUBLE_EQ(behind.goalShortfall, 200);
}

TEST(SafeToSpend, GoalNeedsTheWholeRemainderWithinAMonthElseSpreadsIt) {
    struct Row {
        const char* goal;
        double need;
    };
    const Row rows[] = {
        {R"({"target":1500,"balance":500,"targetDate":"2025-03-25"})", 1000},            // 15 days
        {R"({"target":1500,"balance":500,"targetDate":"2025-06-09"})", 1000 / (91 / 30.44)},  // 91 days
        {R"({"target":1500,"balance":500,"targetDate":"2025-04-09"})", 1000},            // 30 days
        {R"({"target":500,"balance":500,"targetDate":"2025-06-09"})", 0},                // reached
        {R"({"target":1500,"balance":500})", 0},                                         // no date
        {R"({"target":1500,"targetDate":"someday"})", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.goal);
        EXPECT_DOUBLE_EQ(goalMonthlyNeed(testing::jsonOf(row.goal), "2025-03-10"), row.need);
    }
}

TEST(SafeToSpend, NoPaceBeforeTheFifthDayAndCommittedMerchantsAreNotPace) {
    auto txs = txLines({
        "a 2025-03-01 expense 40 A {\"description\":\"Corner Cafe\",\"category\":\"Food & Drink\"}",
        "b 2025-03-02 expense 60 A {\"description\":\"AGL Energy\",\"category\":\"Utilities\"}",
        "c 2025-03-03 expense 10 A {\"description\":\"Corner Cafe\",\"category\":\"Investments\"}",
        "d 2025-02-28 expense 99 A {\"description\":\"Corner Cafe\"}",
    });
    // On the 4th there is no pace yet; from the 5th there is one.
    EXPECT_FALSE(dailyPace(txs, "2025-03-04", {}));
    auto pace = dailyPace(txs, "2025-03-05", {});
    ASSERT_TRUE(pace);
    // Only March expenses count, and the one in Investments is left out: 40 + 60 = 100 over 5
    // days. The February row is ignored.
    EXPECT_DOUBLE_EQ(*pace, 100.0 / 5);
    std::vector<Commitment> agl{{categorise::merchantKey("AGL Energy"), "AGL Energy", "bill", 60, "2025-04-02", 0}};
    // A commitment whose key is the merchant key of the 60 bill takes that merchant out of the
    // pace, leaving 40 ÷ 5.
    EXPECT_DOUBLE_EQ(*dailyPace(txs, "2025-03-05", agl), 40.0 / 5);
}

TEST(SafeToSpend, OnlyConfirmedOutgoingBillsAndSubscriptionsDueAheadAreCommitments) {
    auto make = [](std::string key, std::string kind, std::string next, bool confirmed, std::string direction = "out") {
        RecurringItem it;
        it.key = it.label = std::move(key);
        it.kind = std::move(kind);
        it.nextExpected = std::move(next);
        it.needsConfirmation = !confirmed;
        it.direction = std::move(direction);
        it.typicalAmount = 10;
        return it;
    };
    std::vector<RecurringItem> items{
        make("late", "bill", "2025-04-09", true),      make("soon", "subscription", "2025-03-11", true),
        make("overdue", "bill", "2025-03-09", true),   make("beyond", "bill", "2025-04-10", true),
        make("unsorted", "bill", "2025-03-12", false), make("habit", "spending", "2025-03-12", true),
        make("salary", "income", "2025-03-12", true, "in"), make("today", "bill", "2025-03-10", true),
    };
    std::vector<Commitment> ahead = commitmentsAhead(items, "2025-03-10");
    std::vector<std::string> keys;
    for (const Commitment& c : ahead) keys.push_back(c.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"today", "soon", "late"}));
}

TEST(SafeToSpend, PerPeriodReadsAnythingButWeekAsDay) {
    // Only "week" multiplies by 7; any other period word, such as "fortnight", is treated as a
    // day.
    EXPECT_DOUBLE_EQ(perPeriod(10, "week"), 70);
    EXPECT_DOUBLE_EQ(perPeriod(10, "day"), 10);
    EXPECT_DOUBLE_EQ(perPeriod(10, "fortnight"), 10);
    EXPECT_EQ(spendPeriod("month").word, "a day");
}

}  // namespace
}  // namespace oxbel::analysis
