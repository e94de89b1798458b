#include "core/csv/reader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace oxbel::csv {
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
        auto read = readRows(row.text);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(*read, row.rows);
    }
}

TEST(CsvReader, RefusesTextThatIsNotUtf8) {
    auto read = readRows("Date,Description\n01/02/2024,Caf\xE9 Sydney\n");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().rfind("Could not read that file: ", 0), 0u) << read.error();
}

TEST(CsvReader, ReadsAHugeCellWhole) {
    const std::string big(10 * 1024 * 1024, 'x');
    auto read = readRows("01/02/2024,\"" + big + "\",-5.00\n");
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0][1].size(), big.size());
}

}  // namespace
}  // namespace oxbel::csv
