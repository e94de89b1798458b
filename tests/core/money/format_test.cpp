/*
 * Table tests for the money display formatters, where each row pairs an input with the exact text
 * expected and SCOPED_TRACE labels any failure. formatNumber rounds to a range of fraction digits
 * and groups thousands. formatMoney, formatWholeMoney and formatCount read ledger JSON values,
 * whether numbers or numeric strings, and switch to compact B and T text from a billion.
 * formatSignedMoney and formatPercentOf add a sign, a dollar symbol or a percent around the same
 * rounding, and bounds for values too large to show.
 */
#include "core/money/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/money/number_format.hpp"

namespace oxbel::money {
namespace {

// Used to check that infinite inputs show the dash or give no percentage at all.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NumberFormat, RoundsTheShortestSpellingWithTiesAwayFromZero) {
    struct Row { double n; int minF, maxF; const char* out; };
    const Row rows[] = {
        {1.005, 2, 2, "1.01"},          {2.675, 2, 2, "2.68"},     {-1.005, 2, 2, "-1.01"},
        {999999999.995, 2, 2, "1,000,000,000.00"},                  {1234.5, 2, 2, "1,234.50"},
        {-0.5, 2, 2, "-0.50"},          {-0.0, 2, 2, "-0.00"},     {-0.001, 2, 2, "-0.00"},
        {0.5, 0, 0, "1"},               {-0.5, 0, 0, "-1"},        {2.5, 0, 0, "3"},
        {-1234.5, 0, 0, "-1,235"},      {1e15, 2, 2, "1,000,000,000,000,000.00"},
        {1e21, 0, 0, "1,000,000,000,000,000,000,000"},                  {5e-7, 2, 2, "0.00"},
        {999.995, 2, 2, "1,000.00"},    {1.15, 1, 1, "1.2"},       {12, 0, 2, "12"},
        {12.3, 0, 2, "12.3"},           {123, 2, 2, "123.00"},     {100, 0, 0, "100"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.out);
        EXPECT_EQ(formatNumber(row.n, row.minF, row.maxF), row.out);
    }
}

// A value at or above a billion in size goes compact in all three formatters. 999999999.99 stays
// grouped, although whole and count round it up to "1,000,000,000". Whole money and counts differ
// only on negative halves: -1234.5 gives "-1,235" as money and "-1,234" as a count. Empty or
// unreadable strings, null, infinities and NaN all give the dash.
TEST(FormatMoney, ShowsTwoDecimalsCompactFromABillionAndADashForNoValue) {
    struct Row { json::Value v; const char* money; const char* whole; const char* count; };
    const Row rows[] = {
        {999999999.99, "999,999,999.99", "1,000,000,000", "1,000,000,000"},
        {1e9, "1B", "1B", "1B"},
        {-2.5e9, "-2.5B", "-2.5B", "-2.5B"},
        {1234.5, "1,234.50", "1,235", "1,235"},
        {-1234.5, "-1,234.50", "-1,235", "-1,234"},  // counts round halves upward
        {2e12, "2T", "2T", "2T"},
        {1e15, ">999T", ">999T", ">999T"},
        {-1e15, "<-999T", "<-999T", "<-999T"},
        {1.5e6, "1,500,000.00", "1,500,000", "1,500,000"},
        {"12.5", "12.50", "13", "13"},
        {"", "—", "—", "—"},
        {nullptr, "—", "—", "—"},
        {"abc", "—", "—", "—"},
        {kInf, "—", "—", "—"},
        {-kInf, "—", "—", "—"},
        {std::nan(""), "—", "—", "—"},
    };
    for (const Row& row : rows) {
        // The rows mix numbers, strings and null, so the trace prints the JSON text of each value.
        SCOPED_TRACE(json::stringify(row.v));
        EXPECT_EQ(formatMoney(row.v), row.money);
        EXPECT_EQ(formatWholeMoney(row.v), row.whole);
        EXPECT_EQ(formatCount(row.v), row.count);
    }
}

// Compact text keeps one decimal and drops a trailing ".0", as 2e12 gives "2T". 999.96e9 rounds to
// "1000B" rather than stepping up to T. From 1e15 in size, the output is only a bound. Thousands
// get a K suffix when this is called directly.
TEST(FormatCompact, StepsDownFromTrillions) {
    struct Row { double n; const char* out; };
    const Row rows[] = {{1.5e9, "1.5B"}, {2e12, "2T"}, {999.9e12, "999.9T"}, {1.25e9, "1.3B"},
                        {1.45e9, "1.4B"},  // 1.45 is below the tie in binary
                        {999.96e9, "1000B"}, {1e15, ">999T"}, {-3e15, "<-999T"}, {4500, "4.5K"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.out);
        EXPECT_EQ(formatCompact(row.n), row.out);
    }
}

// The plus flag adds "+" to zero and to positive values. A negative amount that rounds to zero
// loses its sign: -0.004 gives "$0.00". Half a cent rounds away from zero to "-$0.01".
TEST(FormatSignedMoney, PutsTheSignBeforeTheDollar) {
    struct Row { json::Value v; bool plus; const char* out; };
    const Row rows[] = {{5, true, "+$5.00"},    {-420, false, "-$420.00"},
                        {-0.004, false, "$0.00"}, {-0.005, false, "-$0.01"},  // half a cent keeps its sign
                        {0, true, "+$0.00"},      {nullptr, false, "—"},
                        {"abc", true, "—"},       {-3e9, false, "-$3B"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.out);
        EXPECT_EQ(formatSignedMoney(row.v, row.plus), row.out);
    }
    // The third argument picks the inner formatter, so a signed whole-dollar amount can be shown.
    EXPECT_EQ(formatSignedMoney(-1234.5, false, formatWholeMoney), "-$1,235");
    EXPECT_EQ(formatSignedMoney(kInf), "—");
}

// A nullopt result means no percentage is shown: a zero or NaN whole, an infinite part, or a ratio
// like 1e308 / 1e-10 that overflows. Finite results are clamped to ±9999%. 1/8 is 12.5% and shows
// "13%". -1/200 is -0.5%, which shows as "0%" with no sign.
TEST(FormatPercentOf, BoundsAndRefusesMeaninglessRatios) {
    struct Row { double part, whole; std::optional<std::string> out; };
    const Row rows[] = {{1, 3, "33%"},           {5, 0, std::nullopt},   {200, 1, ">9999%"},
                        {-200, 1, "<-9999%"},    {99.99, 1, "9999%"},    {-1, 200, "0%"},
                        {1, 8, "13%"},           {kInf, 1, std::nullopt}, {1, std::nan(""), std::nullopt},
                        {1e308, 1e-10, std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.part);
        EXPECT_EQ(formatPercentOf(row.part, row.whole), row.out);
    }
}

// The limit is inclusive on both signs, and a single cent beyond it is refused. NaN is never
// recordable. kMaxAmount shows compact as "1T", and in full it matches kMaxAmountText, so the
// constant text and the formatter agree.
TEST(Amounts, RecordableUpToATrillion) {
    EXPECT_TRUE(isRecordableAmount(1e12));
    EXPECT_TRUE(isRecordableAmount(-1e12));
    EXPECT_FALSE(isRecordableAmount(1e12 + 0.01));
    EXPECT_FALSE(isRecordableAmount(std::nan("")));
    EXPECT_EQ(formatMoney(kMaxAmount), "1T");
    EXPECT_EQ(formatNumber(kMaxAmount, 2, 2), kMaxAmountText);
}

}  // namespace
}  // namespace oxbel::money
