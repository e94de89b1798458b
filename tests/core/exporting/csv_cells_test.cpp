/*
 * Tests the export-side CSV writer, with the same expectations as the csv module's tables, and
 * then saveForUser. saveForUser hands content and a file name to a ports::FileSaver and builds the
 * user's message from the path the saver returns. FakeSaver records its arguments and returns a
 * preset answer, so no file is written.
 */
#include "core/exporting/csv_cells.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/exporting/save_for_user.hpp"

namespace oxbel::exporting {
namespace {

TEST(CsvCells, GuardsFormulasQuotesTextAndLeavesNumbersBare) {
    struct Row { json::Value value; const char* cell; };
    // Numbers and plain decimal strings stay bare. Text with a formula lead character is quoted
    // behind an apostrophe, and embedded quotes are doubled.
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
        EXPECT_EQ(csvCell(row.value), row.cell);
    }
}

TEST(CsvCells, FileHasBomAndCrLfAfterEveryRow) {
    EXPECT_EQ(csvText({{"Date", "Amount"}, {}, {"2024-07-01", -5}}),
              "\xEF\xBB\xBF\"Date\",\"Amount\"\r\n\r\n\"2024-07-01\",-5\r\n");
    EXPECT_EQ(csvText({}), "\xEF\xBB\xBF");
}

TEST(CsvCells, GuardUndoTakesOffOnlyTheGuard) {
    struct Row { const char* read; const char* cell; };
    const Row rows[] = {{"'=SUM(A1)", "=SUM(A1)"}, {"'-abc", "-abc"}, {"'abc", "'abc"},
                        {"'", "'"},                 {"''=x", "''=x"},  {"=x", "=x"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        EXPECT_EQ(unguardCell(row.read), row.cell);
    }
}

class FakeSaver : public ports::FileSaver {
public:
    explicit FakeSaver(Result<std::string> answer) : answer_(std::move(answer)) {}
    Result<std::string> saveFile(std::string_view content, std::string_view fileName) override {
        content_ = content;
        fileName_ = fileName;
        return answer_;
    }
    // Each call overwrites these, so they hold only the last call's arguments.
    std::string content_, fileName_;

private:
    Result<std::string> answer_;
};

TEST(SaveForUser, NamesTheFolderTheHostUsed) {
    struct Row { const char* path; const char* message; };
    // When the parent folder is named Downloads, the message names just that folder, with '/' or
    // '\' separators alike. Otherwise it names the whole parent path, which is "/" for a file at
    // the root.
    const Row rows[] = {
        {"/home/ann/Downloads/oxbel.csv", "Transactions saved to Downloads"},
        {"/home/ann/oxbel.csv", "Transactions saved to /home/ann"},
        {"C:\\Users\\Ann\\Downloads\\oxbel.csv", "Transactions saved to Downloads"},
        {"/oxbel.csv", "Transactions saved to /"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        FakeSaver saver{std::string(row.path)};
        auto message = saveForUser(saver, "a,b\r\n", "oxbel.csv", "Transactions");
        ASSERT_TRUE(message);
        EXPECT_EQ(message.value(), row.message);
        EXPECT_EQ(saver.content_, "a,b\r\n");
        EXPECT_EQ(saver.fileName_, "oxbel.csv");
    }
    FakeSaver tax{std::string("/home/ann/Downloads/tax.html")};
    // The optional fifth argument is appended right after the folder name, exactly as given,
    // punctuation included.
    EXPECT_EQ(saveForUser(tax, "<p>", "tax.html", "Tax summary", ". Open it in a browser to print").value(),
              "Tax summary saved to Downloads. Open it in a browser to print");
}

TEST(SaveForUser, AFailedSaveReachesTheCaller) {
    // The saver's error text reaches the caller unchanged, and no message is built.
    FakeSaver saver{Result<std::string>::failure("invalid filename")};
    auto message = saveForUser(saver, "x", "../x.csv", "Export");
    ASSERT_FALSE(message);
    EXPECT_EQ(message.error(), "invalid filename");
}

}  // namespace
}  // namespace oxbel::exporting
