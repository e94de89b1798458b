/*
 * Checks readTypedAmount, which turns the text of an amount field into a positive dollar amount or
 * exactly one error message. A blank field gives kNoAmount. Text that is not a plain or exponent
 * decimal, and any zero or negative value, gives kNotPositive. Values above a trillion, including
 * ones that overflow a double, give tooLargeMessage(). Amounts finer than a cent, including ones
 * that underflow to zero, give kNotCents.
 */
#include "core/money/typed_amount.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace oxbel::money {
namespace {

TEST(TypedAmount, ReadsPlainAndExponentDecimalsAndRefusesTheRestWithOneMessageEach) {
    // An empty optional means the read must fail, and only then is the message compared.
    struct Row { const char* text; std::optional<double> amount; std::string message; };
    const Row rows[] = {
        {"12.50", 12.5, ""},
        {" +7 ", 7, ""},
        {".5", 0.5, ""},
        {"1000000000000", 1e12, ""},
        {"1e12", 1e12, ""},             // the number field takes it, so the reader does too
        {"1.5E3", 1500, ""},
        {"", std::nullopt, std::string(kNoAmount)},
        {"  ", std::nullopt, std::string(kNoAmount)},
        {"abc", std::nullopt, std::string(kNotPositive)},
        {"0", std::nullopt, std::string(kNotPositive)},
        {"0e5", std::nullopt, std::string(kNotPositive)},
        {"-5", std::nullopt, std::string(kNotPositive)},
        {"-1e400", std::nullopt, std::string(kNotPositive)},
        {"1,000", std::nullopt, std::string(kNotPositive)},  // grouping is the page's to drop
        {"0x10", std::nullopt, std::string(kNotPositive)},
        {"inf", std::nullopt, std::string(kNotPositive)},
        {"nan", std::nullopt, std::string(kNotPositive)},
        {"12abc", std::nullopt, std::string(kNotPositive)},
        {"1000000000000.01", std::nullopt, tooLargeMessage()},
        {"1.0000000001e12", std::nullopt, tooLargeMessage()},
        {"1e309", std::nullopt, tooLargeMessage()},  // beyond a double: too large, not "not a number"
        {"10.005", std::nullopt, std::string(kNotCents)},
        {"1e-3", std::nullopt, std::string(kNotCents)},
        {"1e-400", std::nullopt, std::string(kNotCents)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Result<double> read = readTypedAmount(row.text);
        if (row.amount) {
            // ASSERT stops the row before a failed Result is read through *, and prints its error.
            ASSERT_TRUE(read) << read.error();
            EXPECT_EQ(*read, *row.amount);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), row.message);
        }
    }
    // The message spells out the limit as full dollars and cents.
    EXPECT_EQ(tooLargeMessage(), "That is larger than Oxbel can record exactly, which is at most $1,000,000,000,000.00.");
}

}  // namespace
}  // namespace oxbel::money
