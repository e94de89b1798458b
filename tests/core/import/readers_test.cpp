// The amount reader and the date reader.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/import/amount_reader.hpp"
#include "core/import/date_reader.hpp"

namespace oxbel::import {
namespace {

// Negatives come from brackets, a leading minus or a DR suffix, and a CR suffix never flips a
// negative ("-5 CR" stays -5). "$", "A$" and "AUD" may stand on either side, and commas may sit
// anywhere ("1,2,3" gives 123). A bare leading or trailing point, an exponent, a minus outside
// brackets, the euro sign and a 400-digit value that is not finite as a double are all refused.
TEST(AmountReader, ReadsTheFormsBanksWrite) {
    struct Row { std::string text; std::optional<double> amount; };
    const Row rows[] = {
        {"(1,234.50)", -1234.5}, {"1,234.50 DR", -1234.5}, {"-$1,234.50", -1234.5},
        {"$-1,234.50", -1234.5}, {"1,234.50 CR", 1234.5},  {"1,234.50cr", 1234.5},
        {"12.50dr", -12.5},      {"A$ 12", 12},            {"AUD 12.00", 12},
        {"12.00 AUD", 12},       {"+5", 5},                {" 42 ", 42},
        {"-(5)", std::nullopt},  {"(-5)", -5},             {"-5 CR", -5},  // CR never makes it positive
        {"0.00", 0},             {"1,2,3", 123},           {".5", std::nullopt},
        {"12.", std::nullopt},   {"12.3.4", std::nullopt}, {"1e5", std::nullopt},
        {"", std::nullopt},      {"  ", std::nullopt},     {"$", std::nullopt},
        {",", std::nullopt},     {"DR", std::nullopt},     {"abc", std::nullopt},
        {"€12", std::nullopt},   {std::string(400, '9'), std::nullopt},  // not finite
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // A refusal must give no value at all, not zero. "0.00" reads as 0 here, so it is the row
        // reader that turns a zero amount away.
        EXPECT_EQ(tryReadAmount(row.text), row.amount);
    }
}

// tryReadDate takes ISO dates, with or without a time part, and day-first dates with any of the
// separators "/", "." and "-". Two-digit years count in the 2000s, and month names may be full,
// three letters, or "SEPT". Impossible days, slashed ISO, a time after a day-first date,
// three-digit years and two-letter months are refused.
TEST(DateReader, ReadsDayFirstAndRefusesDaysThatDoNotExist) {
    struct Row { const char* text; const char* date; };
    const Row rows[] = {
        {"2025-04-03", "2025-04-03"},  {"2025-04-03T10:15:00", "2025-04-03"},
        {"03/04/2025", "2025-04-03"},  {"04/23/2025", "2025-04-23"},  // only a month-first reading works
        {"3.4.25", "2025-04-03"},      {"3-4/2025", "2025-04-03"},     {" 29/02/2024 ", "2024-02-29"},
        {"3-Apr-25", "2025-04-03"},    {"03 April 2025", "2025-04-03"}, {"3 SEPT 2025", "2025-09-03"},
        {"31/02/2024", nullptr},       {"13/13/24", nullptr},           {"2024-02-30", nullptr},
        {"29/02/2023", nullptr},       {"00/01/2024", nullptr},         {"3-Foo-25", nullptr},
        {"3-Ap-25", nullptr},          {"03/04/202", nullptr},          {"03/04/2025 10:00", nullptr},
        {"123/04/2025", nullptr},      {"2025/04/03", nullptr},         {"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        auto date = tryReadDate(row.text);
        if (row.date == nullptr) {
            // The streamed *date runs only when the check fails, that is when a value was wrongly
            // read, so the message shows that value.
            EXPECT_FALSE(date.has_value()) << *date;
        } else {
            // value_or turns a refusal into "(none)", so the check reports a mismatch instead of
            // throwing.
            EXPECT_EQ(date.value_or("(none)"), row.date);
        }
    }
}

}  // namespace
}  // namespace oxbel::import
