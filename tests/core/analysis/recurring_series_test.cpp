/*
 * Tests how a run of dated charges is recognised as a recurring series. Each test builds ledger
 * transactions from date and amount rows, turns every transaction with a valid date into a series
 * charge, and passes them to detectSeries under one fixed key, with an optional today day number.
 * The tests then check the item that comes back: its cadence and next date, why some rhythms are
 * rejected, whether the amount is fixed and what price change is reported, how next dates step by
 * calendar months, and which kind is suggested from the charge's type and category.
 */
#include "core/analysis/recurring_series.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "core/dates/day_numbers.hpp"
#include "core/json/value.hpp"

namespace oxbel::analysis {
namespace {

// One input row: date text, which some rows make invalid on purpose, and the charge amount.
struct Charge {
    const char* date;
    double amount;
};

// Makes one transaction per row, in row order, with ids t1, t2 and so on. Odd ids go to acc1 and
// even ids to acc2, so any series of two or more rows spans both accounts. Every row shares the
// given type, description and category.
std::vector<ledger::TxPtr> charges(const std::vector<Charge>& rows, const char* type = "expense",
                                   const char* description = "NETFLIX.COM", const char* category = "") {
    std::vector<ledger::TxPtr> txs;
    // Pre-incremented below, so the first row gets id t1 and account acc1.
    int n = 0;
    for (const Charge& c : rows)
        txs.push_back(ledger::makeTransaction(json::Object{
            {"id", "t" + std::to_string(++n)}, {"date", c.date}, {"type", type},
            {"amount", c.amount}, {"description", description}, {"category", category},
            {"account", n % 2 ? "acc1" : "acc2"}}));
    return txs;
}

// Rows whose date fails dayNumberOf are dropped here, but txs.size() still passes the full row
// count to detectSeries. With no today, the item has no daysUntilNext.
std::optional<RecurringItem> detect(const std::vector<ledger::TxPtr>& txs,
                                    std::optional<std::int64_t> today = std::nullopt) {
    std::vector<SeriesCharge> charges;
    for (const auto& tx : txs)
        if (auto day = dates::dayNumberOf(tx->date)) charges.push_back(seriesCharge(*tx, *day));
    // The series key is the same for every test. The label the tests expect comes from the
    // transaction description, not from this key.
    return detectSeries("netflix com", std::move(charges), txs.size(), today);
}

constexpr std::int64_t k2025_03_20 = 20167;  // days since 1970-01-01

TEST(RecurringSeries, MonthlyFromFirstOfMonthPredictsTheFirstOfApril) {
    // The rows are out of date order. The expected firstSeen and the id order t2, t3, t1 (January,
    // February, March) show that detection sorts charges by date. Today is 20 March, so 1 April is
    // 12 days ahead.
    auto item = detect(charges({{"2025-03-01", 15.99}, {"2025-01-01", 15.99}, {"2025-02-01", 15.99}}),
                       k2025_03_20);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->cadence, "monthly");
    EXPECT_EQ(item->cadenceLabel, "Monthly");
    EXPECT_EQ(item->intervalDays, 30);  // median of 31 and 28 is 29.5
    EXPECT_EQ(item->nextExpected, "2025-04-01");
    EXPECT_EQ(item->daysUntilNext, 12);
    EXPECT_EQ(item->firstSeen, "2025-01-01");
    EXPECT_EQ(item->lastSeen, "2025-03-01");
    EXPECT_EQ(item->txIds, (std::vector<std::string>{"t2", "t3", "t1"}));
    // Accounts are listed in date order of first use: t2 (January) is on acc2 and t3 is on acc1.
    EXPECT_EQ(item->accounts, (std::vector<std::string>{"acc2", "acc1"}));
    EXPECT_TRUE(item->fixed);
    // Three equal charges give 0.72. The amount table further down expects 0.81 for four fixed
    // charges and 0.66 for three charges that are not fixed.
    EXPECT_EQ(item->confidence, 0.72);
    EXPECT_EQ(item->suggestedKind, "subscription");
    EXPECT_EQ(item->kind, "subscription");
    // Every row has the same amount, so no price change is expected. The default category is
    // empty, so no category is expected.
    EXPECT_TRUE(item->needsConfirmation);
    EXPECT_FALSE(item->changed);
    EXPECT_FALSE(item->category);
    EXPECT_EQ(item->label, "NETFLIX.COM");
    EXPECT_EQ(item->direction, "out");
}

TEST(RecurringSeries, RhythmsOutsideEveryCadenceOrWithSameDayChargesAreNone) {
    struct Row {
        const char* name;
        std::vector<Charge> rows;
    };
    // Gaps in the last row are 30, 31 (February 2025 has 28 days), 10 and 60. The median is 30.5,
    // but only two of the four gaps fall in the monthly range. Month 13 in the third row fails to
    // parse, which leaves two dated charges.
    const Row rows[] = {
        {"every 9 days falls between weekly and fortnightly",
         {{"2025-01-01", 5}, {"2025-01-10", 5}, {"2025-01-19", 5}, {"2025-01-28", 5}}},
        {"two charges on one day reject the series",
         {{"2025-01-01", 5}, {"2025-02-01", 5}, {"2025-02-01", 5}, {"2025-03-01", 5}, {"2025-04-01", 5}}},
        {"fewer than three dated charges",
         {{"2025-01-01", 5}, {"2025-13-01", 5}, {"2025-02-01", 5}}},
        {"too irregular: gaps 30, 31, 10 and 60 have a monthly median but half in range",
         {{"2025-01-01", 5}, {"2025-01-31", 5}, {"2025-03-03", 5}, {"2025-03-13", 5}, {"2025-05-12", 5}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(detect(charges(row.rows)));
    }
}

TEST(RecurringSeries, FixedAmountsTypicalAmountAndPriceChange) {
    struct Row {
        const char* name;
        std::vector<Charge> rows;
        bool fixed;
        double typical;
        double confidence;
        std::optional<PriceChange> change;
    };
    // When the amounts are fixed, typical is the latest amount (12, 10.4, 50.9); when they are
    // not, it is the median (35). A change is expected only when the last charge moves by at least
    // a dollar either way; 90 cents is not enough. A change's since is the date of the last charge
    // at the old price, and its diff is to minus from.
    const Row rows[] = {
        {"10, 10, 10, 12: fixed with a change since the third charge",
         {{"2025-01-05", 10}, {"2025-02-05", 10}, {"2025-03-05", 10}, {"2025-04-05", 12}},
         true, 12, 0.81, PriceChange{10, 12, 2, "2025-03-05"}},
        {"20, 35, 50: not fixed, median typical, confidence 0.66",
         {{"2025-01-05", 20}, {"2025-02-05", 35}, {"2025-03-05", 50}}, false, 35, 0.66, std::nullopt},
        {"within 2 % each step is fixed",
         {{"2025-01-05", 10}, {"2025-02-05", 10.2}, {"2025-03-05", 10.4}}, true, 10.4, 0.72, std::nullopt},
        {"a 90-cent rise is under a dollar: no change",
         {{"2025-01-05", 50}, {"2025-02-05", 50}, {"2025-03-05", 50}, {"2025-04-05", 50.9}},
         true, 50.9, 0.81, std::nullopt},
        {"a fall is a change too",
         {{"2025-01-05", 30}, {"2025-02-05", 30}, {"2025-03-05", 30}, {"2025-04-05", 25}},
         true, 25, 0.81, PriceChange{30, 25, -5, "2025-03-05"}},
        {"cents added exactly: 10.10 to 11.10 is a dollar",
         {{"2025-01-05", 10.1}, {"2025-02-05", 10.1}, {"2025-03-05", 10.1}, {"2025-04-05", 11.1}},
         true, 11.1, 0.81, PriceChange{10.1, 11.1, 1, "2025-03-05"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto item = detect(charges(row.rows));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->fixed, row.fixed);
        EXPECT_DOUBLE_EQ(item->typicalAmount, row.typical);
        EXPECT_DOUBLE_EQ(item->confidence, row.confidence);
        // Asserted first so that changed is only dereferenced when both sides hold a change.
        ASSERT_EQ(item->changed.has_value(), row.change.has_value());
        if (row.change) {
            EXPECT_DOUBLE_EQ(item->changed->from, row.change->from);
            EXPECT_DOUBLE_EQ(item->changed->to, row.change->to);
            EXPECT_DOUBLE_EQ(item->changed->diff, row.change->diff);
            EXPECT_EQ(item->changed->since, row.change->since);
        }
    }
}

TEST(RecurringSeries, NextDateByCalendarMonthsOrByTheMedianGap) {
    struct Row {
        const char* name;
        std::vector<Charge> rows;
        const char* cadence;
        const char* next;
    };
    // Monthly and quarterly steps land on the same day of the month, clamped to the month's end:
    // 31 January becomes 28 February, or 29 in 2024, and 30 November plus three months becomes 28
    // February. Yearly steps from 29 February 2024 to 28 February 2025. Weekly and fortnightly
    // rows add the gap in days instead.
    const Row rows[] = {
        {"31 January plus a month is the end of February",
         {{"2024-11-30", 9}, {"2024-12-31", 9}, {"2025-01-31", 9}}, "monthly", "2025-02-28"},
        {"leap February", {{"2023-11-30", 9}, {"2023-12-31", 9}, {"2024-01-31", 9}}, "monthly", "2024-02-29"},
        {"weekly adds the median gap", {{"2025-01-01", 9}, {"2025-01-08", 9}, {"2025-01-15", 9}}, "weekly", "2025-01-22"},
        {"fortnightly across a year", {{"2024-12-04", 9}, {"2024-12-18", 9}, {"2025-01-01", 9}}, "fortnightly", "2025-01-15"},
        {"quarterly adds three months", {{"2024-05-31", 9}, {"2024-08-31", 9}, {"2024-11-30", 9}}, "quarterly", "2025-02-28"},
        {"yearly", {{"2022-02-28", 9}, {"2023-02-28", 9}, {"2024-02-29", 9}}, "yearly", "2025-02-28"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto item = detect(charges(row.rows));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->cadence, row.cadence);
        EXPECT_EQ(item->nextExpected, row.next);
        EXPECT_FALSE(item->daysUntilNext);  // no today
    }
}

TEST(RecurringSeries, SuggestsFromTheLatestChargeAndItsDirection) {
    // Fortnightly income filed under Income is expected to suggest income with direction in, and
    // the category is carried onto the item.
    auto salary = detect(charges({{"2025-01-02", 3000}, {"2025-01-16", 3000}, {"2025-01-30", 3000}},
                                 "income", "ACME PAYROLL", "Income"));
    ASSERT_TRUE(salary);
    EXPECT_EQ(salary->suggestedKind, "income");
    EXPECT_EQ(salary->direction, "in");
    EXPECT_EQ(salary->category, "Income");
    // Weekly income filed under Transfer is expected to suggest received instead of income.
    auto fromMum = detect(charges({{"2025-01-02", 50}, {"2025-01-09", 50}, {"2025-01-16", 50}},
                                  "income", "MUM", "Transfer"));
    ASSERT_TRUE(fromMum);
    EXPECT_EQ(fromMum->suggestedKind, "received");
    // Weekly expenses whose amounts vary are expected to suggest spending.
    auto shop = detect(charges({{"2025-01-02", 150}, {"2025-01-09", 120}, {"2025-01-16", 180}},
                               "expense", "WOOLWORTHS 1234", "Groceries"));
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->suggestedKind, "spending");
}

}  // namespace
}  // namespace oxbel::analysis
