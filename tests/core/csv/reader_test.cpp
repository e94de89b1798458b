/*
 * Tests readRows, which splits CSV text into Rows of string cells and returns a result holding
 * either the rows or an error. The tables cover quoting, line endings, the byte-order mark, blank
 * rows, falling back from UTF-8 to Windows-1252, and one cell of ten megabytes. ASSERT_TRUE on
 * ok() ends a case before a failed read is dereferenced.
 */
#include "core/csv/reader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace oxbel::csv {
namespace {

TEST(CsvReader, SplitsQuotedCellsAndLineEndings) {
    struct Row { const char* name; std::string text; Rows rows; };
    // A quote inside an unquoted cell opens a quoted stretch, so "ab\"c,d\"e" reads as one cell
    // abc,de. A row whose cells are all empty or whitespace is dropped, but the cells of kept rows
    // keep their blanks.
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

// A Windows export with one byte that is not UTF-8 used to be refused whole.
TEST(CsvReader, ReadsAFileThatIsNotUtf8AsWindows1252) {
    struct Row { const char* name; std::string bytes; Rows rows; };
    // The decoding is chosen once for the whole file. In the third case the valid two-byte
    // sequence for é sits beside a lone 0xEF, so it is read as two Windows-1252 characters, U+00C3
    // and U+00A9. A file with no bad byte keeps é.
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
        auto read = readRows(row.bytes);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(*read, row.rows);
    }
}

TEST(CsvReader, ReadsAHugeCellWhole) {
    // The 10 MiB cell sits between two ordinary cells and must come back in a single row at its
    // full size.
    const std::string big(10 * 1024 * 1024, 'x');
    auto read = readRows("01/02/2024,\"" + big + "\",-5.00\n");
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0][1].size(), big.size());
}

}  // namespace
}  // namespace oxbel::csv
