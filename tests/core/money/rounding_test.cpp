/*
 * Tests for the rounding primitives under the formatters. mathRound rounds halves toward positive
 * infinity and keeps a negative zero. toFixed rounds the exact binary value with ties away from
 * zero. toCents, signedCents, addCents and centsToDollars convert between dollars and clamped
 * whole cents. roundCents and isWholeCents round to cents and test whether a value already is
 * whole cents.
 */
#include "core/money/rounding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace oxbel::money {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Halves go up even when negative: -2.5 gives -2 and -1.5 gives -1. A negative input that rounds
// to zero returns -0.0. Values just below a half stay below it. At 1e15 + 0.5, the half is still
// exact and goes up.
TEST(MathRound, RoundsHalvesUpAndKeepsTheSignOfZero) {
    struct Row { double in, out; };
    const Row rows[] = {{0.5, 1},   {-0.5, -0.0}, {2.5, 3},   {-2.5, -2}, {1.4999999999999998, 1},
                        {0.49999999999999994, 0}, {-1.5, -1}, {1e15 + 0.5, 1e15 + 1}, {-0.2, -0.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(mathRound(row.in), row.out);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of zero is checked apart.
        EXPECT_EQ(std::signbit(mathRound(row.in)), std::signbit(row.out));
    }
    EXPECT_TRUE(std::isnan(mathRound(std::nan(""))));
    EXPECT_EQ(mathRound(-kInf), -kInf);
}

// Rounding works on the stored binary value, so 1.005, 2.675, 9.995 and 999999999999.995 fall
// below their ties and round down. 0.125 is an exact tie and rounds away from zero. From 1e21, the
// text switches to exponent form. Twenty digits of 0.1 show its binary expansion.
TEST(ToFixed, RoundsTheExactBinaryValueWithTiesAwayFromZero) {
    struct Row { double in; int digits; const char* out; };
    const Row rows[] = {
        {1.005, 2, "1.00"},      {0.125, 2, "0.13"},     {2.675, 2, "2.67"},  {-0.125, 2, "-0.13"},
        {1.45, 1, "1.4"},        {0.5, 0, "1"},          {1.5, 0, "2"},       {2.5, 0, "3"},
        {-2.5, 0, "-3"},         {9.995, 2, "9.99"},     {9.9951, 2, "10.00"}, {99.5, 0, "100"},
        {0, 2, "0.00"},          {-0.0, 2, "0.00"},      {-0.001, 2, "-0.00"}, {1e15, 2, "1000000000000000.00"},
        {1e21, 2, "1e+21"},      {5e-324, 2, "0.00"},    {0.1, 20, "0.10000000000000000555"},
        {123.456, 0, "123"},     {1234.5678, 3, "1234.568"},
        {999999999999.995, 2, "999999999999.99"},  // really ...994999...
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.out);
        EXPECT_EQ(toFixed(row.in, row.digits), row.out);
    }
    EXPECT_EQ(toFixed(std::nan(""), 2), "NaN");
    EXPECT_EQ(toFixed(kInf, 2), "Infinity");
    EXPECT_EQ(toFixed(-kInf, 2), "-Infinity");
}

// toCents returns the size only (-12.5 gives 1250) and rounds halves up, so 1.005 gives 100 while
// 0.015 gives 2. NaN and infinities give 0. Huge values clamp to kCentsLimit, and addCents
// saturates at ±kCentsLimit. 0.1 and 0.2 become 10 and 20 cents, and their sum converts back to
// exactly 0.3.
TEST(Cents, AreWholeAbsoluteHalfUpAndNeverOverflow) {
    struct Row { double in; std::int64_t cents; };
    const Row rows[] = {{12.345, 1235}, {-12.5, 1250}, {0.1 + 0.2, 30}, {1.005, 100},
                        {0.015, 2},     {1e12, 100000000000000},         {std::nan(""), 0},
                        {kInf, 0},      {-kInf, 0},     {1e300, kCentsLimit}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(toCents(row.in), row.cents);
    }
    EXPECT_EQ(addCents(kCentsLimit, kCentsLimit), kCentsLimit);
    EXPECT_EQ(addCents(-kCentsLimit, -5), -kCentsLimit);
    EXPECT_EQ(centsToDollars(addCents(toCents(0.1), toCents(0.2))), 0.3);
}

// The size is rounded half up and the sign is then put back: -0.005 gives -1 and -12.345 gives
// -1235. Negative zero and NaN give 0. -1e300 clamps to -kCentsLimit.
TEST(SignedCents, RoundTheSizeHalfUpAndKeepTheSign) {
    struct Row { double in; std::int64_t cents; };
    const Row rows[] = {{0.005, 1}, {-0.005, -1},      {-12.345, -1235},
                        {-0.0, 0},  {std::nan(""), 0}, {-1e300, -kCentsLimit}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(signedCents(row.in), row.cents);
    }
}

// roundCents returns dollars with their sign, and -0.005 gives -0.0. isWholeCents accepts float
// noise such as 0.1 + 0.2, but refuses a third decimal, infinity and sizes as large as 1e307.
TEST(RoundCents, KeepsTheSignAndReadsWholeCents) {
    EXPECT_EQ(roundCents(1.005), 1.0);  // 100.49999999999999 cents
    EXPECT_EQ(roundCents(-0.005), -0.0);
    EXPECT_EQ(roundCents(-1.255), -1.25);
    EXPECT_EQ(roundCents(2.675), 2.68);  // 2.675 × 100 is 267.5 in binary
    EXPECT_TRUE(isWholeCents(0.1 + 0.2));
    EXPECT_TRUE(isWholeCents(1250.5));
    EXPECT_FALSE(isWholeCents(12.345));
    EXPECT_FALSE(isWholeCents(kInf));
    EXPECT_FALSE(isWholeCents(1e307));
}

}  // namespace
}  // namespace oxbel::money
