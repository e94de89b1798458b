/*
 * Tests the CSV writer and the guard undo in oxbel::csv: cellText turns one json value into one
 * cell, fileText joins rows into a whole file, and unguardCell strips the apostrophe cellText puts
 * before formula-like text. Each table row runs under a SCOPED_TRACE of the stringified value, so
 * a failure names its input.
 */
#include "core/csv/cells.hpp"

#include <gtest/gtest.h>

#include <cmath>


namespace oxbel::csv {
namespace {

TEST(CsvCells, GuardsFormulasQuotesTextAndLeavesNumbersBare) {
    struct Row { json::Value value; const char* cell; };
    // Strings that read as plain decimals stay bare even with a leading '-', but other text
    // starting with '=', '+', '-', '@', tab or CR gets an apostrophe inside quotes. "12.", ".5"
    // and "1e5" do not count as numbers and are quoted. NaN and 1e21 become quoted text rather
    // than bare numbers.
    const Row rows[] = {
        {"-12.50", "-12.50"},         {-12.5, "-12.5"},           {"1234", "1234"},
        {0.1 + 0.2, "0.30000000000000004"},
        {"-abc", "\"'-abc\""},        {"=SUM(A1)", "\"'=SUM(A1)\""}, {"+61 400", "\"'+61 400\""},
        {"@home", "\"'@home\""},      {"\tx", "\"'\tx\""},        {"\rx", "\"'\rx\""},
        {"Say \"hi\", ok", "\"Say \"\"hi\"\", ok\""},
        {"=\"x\"", "\"'=\"\"x\"\"\""},
        {"", "\"\""},                 {nullptr, "\"\""},          {true, "\"true\""},
        {"12.", "\"12.\""},           {".5", "\".5\""},           {"1e5", "\"1e5\""},
        {"line\nbreak", "\"line\nbreak\""},
        {std::nan(""), "\"NaN\""},    {1e21, "\"1e+21\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(json::stringify(row.value));
        EXPECT_EQ(cellText(row.value), row.cell);
    }
}

TEST(CsvCells, FileHasBomAndCrLfAfterEveryRow) {
    // The empty middle row still ends in its own CRLF, so a blank line survives in the file.
    EXPECT_EQ(fileText({{"Date", "Amount"}, {}, {"2024-07-01", -5}}),
              "\xEF\xBB\xBF\"Date\",\"Amount\"\r\n\r\n\"2024-07-01\",-5\r\n");
    EXPECT_EQ(fileText({}), "\xEF\xBB\xBF");
}

TEST(CsvCells, GuardUndoTakesOffOnlyTheGuard) {
    struct Row { const char* read; const char* cell; };
    // Only one apostrophe directly before a formula lead character comes off, so "'abc", a lone
    // "'" and "''=x" come back unchanged.
    const Row rows[] = {{"'=SUM(A1)", "=SUM(A1)"}, {"'-abc", "-abc"}, {"'abc", "'abc"},
                        {"'", "'"},                 {"''=x", "''=x"},  {"=x", "=x"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        EXPECT_EQ(unguardCell(row.read), row.cell);
    }
}

}  // namespace
}  // namespace oxbel::csv
