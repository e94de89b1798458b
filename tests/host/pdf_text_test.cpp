// PDF statements end to end: files made here are read by the PDF library and the statement
// reader; locked, scanned, damaged and stopped files fail with their own message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/import/pdf_statement.hpp"
#include "host/pdf_text.hpp"
#include "statement_pdf.hpp"
#include "temp_folder.hpp"

// The PDF library loads fontconfig's configuration once per process and never frees it: memory
// held for the process's life, not a leak of ours, so the sanitizer build's leak check leaves it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace oxbel::host {
namespace {

TEST(PdfText, ReadsAStatementPageByPage) {
    std::vector<std::pair<int, int>> progress;
    const auto lines = readPdfLines(tools::pdfFile(tools::statementPages(12, 5)), [&](int page, int pages) {
        progress.emplace_back(page, pages);
        return true;
    });
    ASSERT_TRUE(lines) << lines.error();
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(lines->front().text, "Everyday Account statement");
    EXPECT_EQ(lines->back().page, 3);

    const import::PdfStatement read = import::parseStatement(*lines, {2026, 3, 1});
    ASSERT_EQ(read.rows.size(), 12u);
    EXPECT_EQ(read.rows[0].date, "2025-03-01");
    EXPECT_EQ(read.rows[0].description, "CARD PURCHASE SHOP 0");
    EXPECT_EQ(read.rows[0].cents, 1000);
    EXPECT_FALSE(read.rows[0].moneyIn);
    EXPECT_EQ(read.rows[4].description, "SALARY ACME PTY LTD");
    EXPECT_TRUE(read.rows[4].moneyIn);
    EXPECT_EQ(read.rows[11].date, "2025-03-03");
    EXPECT_EQ(read.guessed, 0u);
    EXPECT_TRUE(read.skipped.empty());
    ASSERT_TRUE(read.balances);
    EXPECT_EQ(read.balances->rowsChange, read.balances->closing - read.balances->opening);
}

TEST(PdfText, TurnedWordsAreLeftOut) {
    tools::PdfPage page{{{40, 700, 9, "01 Mar 2025"}, {100, 700, 9, "BAKERY"}, {330, 700, 9, "4.50"}}, false};
    page.texts.push_back({300, 600, 40, "COPY", true});
    const auto lines = readPdfLines(tools::pdfFile({page}));
    ASSERT_TRUE(lines) << lines.error();
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->front().text, "01 Mar 2025 BAKERY 4.50");
}

TEST(PdfText, FilesWithoutReadableTextFailWithTheirOwnMessage) {
    EXPECT_EQ(readPdfLines(tools::pdfFile({tools::PdfPage{{}, true}})).error(), import::kPdfNoText);
    EXPECT_EQ(readPdfLines("%PDF-1.4\nnot really").error(), kPdfDamaged);
    EXPECT_EQ(readPdfLines("").error(), kPdfDamaged);
    const auto stopped = readPdfLines(tools::pdfFile(tools::statementPages(12, 5)),
                                      [](int page, int) { return page < 2; });
    EXPECT_EQ(stopped.error(), kPdfStopped);
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PdfText, APasswordProtectedFileIsLocked) {
    testing::TempFolder folder;
    const auto plain = folder.path() / "plain.pdf";
    const auto locked = folder.path() / "locked.pdf";
    std::ofstream(plain, std::ios::binary) << tools::pdfFile(tools::statementPages(3, 5));
    const std::string command =
        "qpdf --encrypt secret owner 256 -- '" + plain.string() + "' '" + locked.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "qpdf (Debian package qpdf) makes the locked file";
    EXPECT_EQ(readPdfLines(fileBytes(locked)).error(), import::kPdfLocked);
}

}  // namespace
}  // namespace oxbel::host
