// The CSV reader, the amount reader and the date reader.
#include <gtest/gtest.h>

#include <string>

#include "core/import/amount_reader.hpp"
#include "core/import/csv_reader.hpp"
#include "core/import/date_reader.hpp"

namespace oxbel::import {
namespace {

TEST(CsvReader, SplitsQuotedCellsAndLineEndings) {
    struct Row { const char* name; std::string text; Rows rows; };
    const Row rows[] = {
        {"commas and line breaks inside quotes", "a,\"b, c\",\"line\r\nbreak\"\n1,2,3",
         {{"a", "b, c", "line\r\nbreak"}, {"1", "2", "3"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        {"a quote mid-cell starts a quoted stretch", "ab\"c,d\"e,f", {{"abc,de", "f"}}},
        {"CRLF counts once, lone CR ends a row", "a\r\nb\rc\n", {{"a"}, {"b"}, {"c"}}},
        {"byte-order mark dropped", "\xEF\xBB\xBF" "Date,Amount", {{"Date", "Amount"}}},
        {"blank rows dropped", "a,b\n , \n\n\"\",\t\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"cells keep their blanks", " a , b ", {{" a ", " b "}}},
        {"an unclosed quote runs to the end", "a,\"b\nc", {{"a", "b\nc"}}},
        {"empty text", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto read = readCsv(row.text);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(*read, row.rows);
    }
}

// A Windows export with one byte that is not UTF-8 used to be refused whole.
TEST(CsvReader, ReadsAFileThatIsNotUtf8AsWindows1252) {
    struct Row { const char* name; std::string bytes; Rows rows; };
    const Row rows[] = {
        {"accented capitals", "01/02/2024,CAF\xC9 M\xDCNCHEN\n", {{"01/02/2024", "CAF\u00C9 M\u00DCNCHEN"}}},
        {"the code page's own high characters", "\x80 5,\x93quoted\x94 \x96 \x85\n",
         {{"\u20AC 5", "\u201Cquoted\u201D \u2013 \u2026"}}},
        {"one bad byte decides for the whole file", "Caf\xC3\xA9,x\nna\xEFve\n",
         {{"Caf\u00C3\u00A9", "x"}, {"na\u00EFve"}}},
        {"valid UTF-8 stays UTF-8", "Caf\xC3\xA9\n", {{"Caf\u00E9"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto read = readCsv(row.bytes);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(*read, row.rows);
    }
}

TEST(CsvReader, ReadsAHugeCellWhole) {
    const std::string big(10 * 1024 * 1024, 'x');
    auto read = readCsv("01/02/2024,\"" + big + "\",-5.00\n");
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0][1].size(), big.size());
}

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
        EXPECT_EQ(tryReadAmount(row.text), row.amount);
    }
}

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
            EXPECT_FALSE(date.has_value()) << *date;
        } else {
            EXPECT_EQ(date.value_or("(none)"), row.date);
        }
    }
}

}  // namespace
}  // namespace oxbel::import
