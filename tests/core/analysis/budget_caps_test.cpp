/*
 * Tests for budget caps: reading stored cap settings in legacy and current JSON shapes, finding
 * the date window a period covers around a given day, grading spending against a cap, writing and
 * removing caps in a settings object, and summing spending inside a window. Most tests run a table
 * of rows through one function, with SCOPED_TRACE naming the row that fails. The write tests check
 * that a limit string is accepted or refused exactly as money::readTypedAmount treats it.
 */
#include "core/analysis/budget_caps.hpp"

#include <gtest/gtest.h>

#include "core/money/typed_amount.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::analysis {
namespace {

using testing::jsonOf;

TEST(BudgetCaps, ReadsEveryStoredShape) {
    struct Row {
        const char* name;
        const char* stored;
        double amount;
        const char* period;
        const char* anchor;
    };
    // A bare number or an object with only "weekly" reads as a weekly cap. An unknown period or an
    // unreadable amount falls back to the "weekly" field. An unreadable "weekly" value, as in the
    // last row, gives 0.
    const Row rows[] = {
        {"a bare number is weekly", "50", 50, "week", ""},
        {"an old object with only weekly", R"({"weekly":50})", 50, "week", ""},
        {"not an object", R"("abc")", 0, "week", ""},
        {"null", "null", 0, "week", ""},
        {"a current monthly cap", R"({"amount":400,"period":"month"})", 400, "month", ""},
        {"amount as text", R"({"amount":"120.5","period":"quarter"})", 120.5, "quarter", ""},
        {"fortnight keeps its anchor", R"({"amount":90,"period":"fortnight","anchor":"2025-03-02"})",
         90, "fortnight", "2025-03-02"},
        {"unknown period falls back to weekly", R"({"amount":90,"period":"daily","weekly":30})", 30, "week", ""},
        {"unreadable amount falls back to weekly", R"({"amount":"lots","period":"month","weekly":"x"})", 0, "week", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BudgetCap cap = readCap("Groceries", jsonOf(row.stored));
        EXPECT_EQ(cap.amount, row.amount);
        EXPECT_EQ(cap.period, row.period);
        EXPECT_EQ(cap.anchor, row.anchor);
    }
    // The caps come back sorted by category name, not in stored key order: "Fuel" < "Gone
    // Category" < "Travel". Every key is kept, whatever its name.
    auto caps = readCaps(jsonOf(R"({"budgetCaps":{"Travel":1,"Fuel":2,"Gone Category":3}})"));
    ASSERT_EQ(caps.size(), 3u);
    EXPECT_EQ(caps[0].category, "Fuel");
    EXPECT_EQ(caps[1].category, "Gone Category");
    EXPECT_EQ(caps[2].category, "Travel");
}

TEST(BudgetCaps, WindowOfEveryPeriodContainsToday) {
    struct Row {
        const char* name;
        const char* period;
        const char* anchor;
        const char* today;
        const char* start;
        const char* end;
    };
    // Weeks run Sunday to Saturday. For example, Wednesday 2025-01-08 gives
    // 2025-01-05..2025-01-11. Fortnights step in 14 days from the anchor's Sunday, backwards as
    // well as forwards: from anchor 2025-03-02, today 2025-02-20 lands in the series 14 days
    // earlier, 2025-02-16..2025-03-01. Quarters are calendar quarters, and years run 1 July to 30
    // June.
    const Row rows[] = {
        {"week set on a Wednesday", "week", "", "2025-01-08", "2025-01-05", "2025-01-11"},
        {"week on a Sunday", "week", "", "2025-01-05", "2025-01-05", "2025-01-11"},
        {"week on a Saturday across a year", "week", "", "2025-01-04", "2024-12-29", "2025-01-04"},
        {"fortnight on its anchor", "fortnight", "2025-01-05", "2025-01-08", "2025-01-05", "2025-01-18"},
        {"fortnight four weeks later", "fortnight", "2025-01-05", "2025-02-05", "2025-02-02", "2025-02-15"},
        {"anchor not a Sunday moves back to its Sunday", "fortnight", "2025-01-08", "2025-01-19",
         "2025-01-19", "2025-02-01"},
        {"future anchor: the past series still holds today", "fortnight", "2025-03-02", "2025-02-20",
         "2025-02-16", "2025-03-01"},
        {"future anchor, a day before it", "fortnight", "2025-03-02", "2025-03-01", "2025-02-16", "2025-03-01"},
        {"no anchor uses 7 January 2024", "fortnight", "", "2024-01-20", "2024-01-07", "2024-01-20"},
        {"unreadable anchor uses the default", "fortnight", "soon", "2024-01-21", "2024-01-21", "2024-02-03"},
        {"month of a leap February", "month", "", "2024-02-10", "2024-02-01", "2024-02-29"},
        {"quarter", "quarter", "", "2025-05-31", "2025-04-01", "2025-06-30"},
        {"December quarter", "quarter", "", "2025-12-31", "2025-10-01", "2025-12-31"},
        {"year on 30 June", "year", "", "2025-06-30", "2024-07-01", "2025-06-30"},
        {"year on 1 July", "year", "", "2025-07-01", "2025-07-01", "2026-06-30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BudgetCap cap{"Fuel", 100, row.period, row.anchor};
        auto window = capWindow(cap, row.today);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->start, row.start);
        EXPECT_EQ(window->end, row.end);
    }
    // A today string that is not a date gives no window at all.
    EXPECT_FALSE(capWindow(BudgetCap{"Fuel", 100, "week", ""}, "yesterday"));
}

TEST(BudgetCaps, StatusAtTheLimits) {
    struct Row {
        double amount, spent, share;
        const char* bar;
        bool over;
        double left;
    };
    // The bar is red from 100% used, amber at exactly 80%, and green just below. Left never goes
    // below 0. The 0.1 + 0.2 row is a rounding step above 0.3, yet the share must stay within 1e-9
    // of 100 and left must be exactly 0.
    const Row rows[] = {
        {100, 120, 100, "red", true, 0},  // 120 % spent
        {100, 100, 100, "red", true, 0},
        {100, 80, 80, "amber", false, 20},
        {100, 79.99, 79.99, "green", false, 20.01},
        {0, 0, 0, "green", true, 0},  // a cap of 0 is always over
        {0.3, 0.1 + 0.2, 100, "red", true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.spent << " of " << row.amount);
        CapStatus s = capStatus(BudgetCap{"Fuel", row.amount, "week", ""}, row.spent);
        EXPECT_NEAR(s.usedShare, row.share, 1e-9);
        EXPECT_EQ(s.bar, row.bar);
        EXPECT_EQ(s.over, row.over);
        EXPECT_DOUBLE_EQ(s.left, row.left);
    }
}

// Regression: a limit of "1e12" was refused as "Enter a limit above zero." while 1000000000000
// was taken and the transaction editor took both; a limit is read as every typed amount is.
TEST(BudgetCaps, ALimitIsReadAsEveryTypedAmountIs) {
    json::Value settings = jsonOf("{}");
    // The list mixes limits that readTypedAmount accepts and refuses (exponents, commas, empty,
    // zero, extra decimals). The cap succeeds exactly when the read does.
    for (const char* limit : {"1e12", "1000000000000", "250", "abc", "0", "", "10.005", "1e13", "1,000"}) {
        SCOPED_TRACE(limit);
        auto cap = withCap(settings, "Fuel", limit, "month", "2025-01-08");
        Result<double> read = money::readTypedAmount(limit);
        ASSERT_EQ(bool(cap), bool(read));
        // On success the stored amount must equal the parsed value. On failure the error text must
        // match, so the user sees the same message everywhere.
        if (read) EXPECT_EQ(cap->operator[]("budgetCaps")["Fuel"]["amount"].asNumber(), *read);
        else EXPECT_EQ(cap.error(), read.error());
    }
}

TEST(BudgetCaps, SetReplacesAndRefusesBadLimits) {
    json::Value settings = jsonOf(R"({"budgetCaps":{"Fuel":50,"Travel":{"amount":9,"period":"month"}},"x":1})");
    // Fuel's bare 50 is replaced by an object. A weekly cap also mirrors its amount into "weekly".
    // Travel, the unrelated "x" key and the key order are left unchanged.
    auto weekly = withCap(settings, "Fuel", "80", "week", "2025-01-08");
    ASSERT_TRUE(weekly) << weekly.error();
    EXPECT_EQ(json::stringify(*weekly),
              R"({"budgetCaps":{"Fuel":{"amount":80,"period":"week","weekly":80},)"
              R"("Travel":{"amount":9,"period":"month"}},"x":1})");
    // A fortnight cap stores its anchor as the Sunday of the given day (2025-01-08 becomes
    // 2025-01-05), and "150.50" is stored as 150.5.
    auto fortnight = withCap(settings, "Groceries", "150.50", "fortnight", "2025-01-08");
    ASSERT_TRUE(fortnight);
    EXPECT_EQ(json::stringify((*fortnight)["budgetCaps"]["Groceries"]),
              R"({"amount":150.5,"period":"fortnight","anchor":"2025-01-05"})");

    // Each of these is refused: empty, non-numeric, zero, negative, and 1e309, which is beyond the
    // double range.
    for (const char* limit : {"", "abc", "0", "-5", "1e309"}) {
        SCOPED_TRACE(limit);
        EXPECT_FALSE(withCap(settings, "Fuel", limit, "week", "2025-01-08"));
    }
    // An empty category name and an unknown period are refused even when the limit is valid.
    EXPECT_FALSE(withCap(settings, "", "10", "week", "2025-01-08"));
    EXPECT_FALSE(withCap(settings, "Fuel", "10", "daily", "2025-01-08"));

    EXPECT_EQ(json::stringify(withoutCap(settings, "Fuel")),
              R"({"budgetCaps":{"Travel":{"amount":9,"period":"month"}},"x":1})");
    // Removing a category that has no cap returns the very same object, not a changed copy.
    EXPECT_TRUE(withoutCap(settings, "Nothing").sameObject(settings));
}

}  // namespace
}  // namespace oxbel::analysis

namespace oxbel::analysis {
namespace {

TEST(BudgetCaps, SpentCountsOnlySpendingInTheCategoryAndWindow) {
    // Only the first two lines count: they fall on the window's first and last day (both ends are
    // inclusive). The others are after the window, in a category that differs only by case, not an
    // expense, part of a transfer pair, or a save.
    const auto txs = testing::txLines({
        R"(- 2025-01-05 expense  0.1 - {"category": "Fuel"})",
        R"(- 2025-01-11 expense  0.2 - {"category": "Fuel"})",
        R"(- 2025-01-12 expense  50  - {"category": "Fuel"})",
        R"(- 2025-01-06 expense  50  - {"category": "fuel"})",
        R"(- 2025-01-06 received 30  - {"category": "Fuel"})",
        R"(- 2025-01-06 expense  40  - {"category": "Fuel", "transferPairId": "tp_a_b"})",
        R"(- 2025-01-06 save     40  - {"category": "Fuel"})",
    });
    BudgetCap cap{"Fuel", 10, "week", ""};
    auto window = capWindow(cap, "2025-01-08");
    ASSERT_TRUE(window);
    // Exact equality with 0.3 holds only if the total comes out as exactly 0.3; plain double
    // addition of 0.1 + 0.2 does not give that.
    EXPECT_EQ(capSpent(cap, *window, txs), 0.3);
}

}  // namespace
}  // namespace oxbel::analysis
