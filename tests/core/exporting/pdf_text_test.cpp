/*
 * Tests the text helpers behind PDF export. winAnsiText turns UTF-8 into single Windows-1252
 * bytes, and pdfString writes a PDF literal string. textWidth sums per-glyph font metrics scaled
 * by size over 1000, and fitText cuts text to a width ending in the ellipsis byte 0x85.
 */
#include "core/exporting/pdf_text.hpp"

#include <gtest/gtest.h>

namespace oxbel::exporting {
namespace {

TEST(PdfText, KeepsWindows1252DropsTheRestAndFoldsWhitespace) {
    struct Row { const char* name; const char* utf8; const char* winAnsi; };
    // A character with no code-page byte is dropped. Runs of blanks, CR, LF and tab fold into one
    // blank, and the ends are trimmed, so the emoji with its two blanks leaves one. U+0081,
    // undefined in the code page, is dropped too.
    const Row rows[] = {
        {"plain", "Coles 123", "Coles 123"},
        {"emoji dropped, blanks folded", "Coffee \xE2\x98\x95 shop", "Coffee shop"},
        {"euro and dashes kept", "\xE2\x82\xAC" "5 \xE2\x80\x93 \xE2\x80\x94", "\x80" "5 \x96 \x97"},
        {"latin-1 kept", "Caf\xC3\xA9", "Caf\xE9"},
        {"line breaks and tabs become one blank", "  a\r\n\tb  ", "a b"},
        {"a script outside the code page", "\xE6\x97\xA5\xE6\x9C\xAC", ""},
        {"undefined code 0x81 is no character", "\xC2\x81x", "x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(winAnsiText(row.utf8), row.winAnsi);
    }
}

TEST(PdfText, StringsEscapeDelimitersAndWriteHighCodesInOctal) {
    EXPECT_EQ(pdfString("a (b) c\\d"), "(a \\(b\\) c\\\\d)");
    // Delimiters and backslash get a backslash, and bytes above 127 are written as three-digit
    // octal, so 0xE9 becomes \351.
    EXPECT_EQ(pdfString("Caf\xE9 \x80"), "(Caf\\351 \\200)");
}

TEST(PdfText, WidthsComeFromTheFontMetrics) {
    // For example, H is 722 and i is 222 (278 in bold), so "Hi" at size 10 is 944*10/1000 = 9.44.
    // 0xE9 at 556 gives 5.56.
    EXPECT_DOUBLE_EQ(textWidth("Hi", 10, false), (722 + 222) * 10 / 1000.0);
    EXPECT_DOUBLE_EQ(textWidth("Hi", 10, true), (722 + 278) * 10 / 1000.0);
    EXPECT_DOUBLE_EQ(textWidth("\xE9", 10, false), 5.56);
}

TEST(PdfText, FittingCutsToTheWidthAndEndsWithAnEllipsis) {
    const std::string longText = "Payment to a merchant with a very long name indeed";
    // The result must end in 0x85, fit in 60 points, and be a prefix of the original once the
    // ellipsis is removed.
    const std::string fitted = fitText(longText, 60, 8.5, false);
    EXPECT_TRUE(fitted.ends_with("\x85"));
    EXPECT_LE(textWidth(fitted, 8.5, false), 60);
    EXPECT_EQ(longText.rfind(fitted.substr(0, fitted.size() - 1), 0), 0u);
    EXPECT_EQ(fitText("Short", 60, 8.5, false), "Short");
    // A cut that falls after a blank does not leave the blank before the ellipsis.
    const std::string cut = fitText("aaaaaaaaa bbbbbbbbbbbbbbbbbbbbb", textWidth("aaaaaaaaa \x85", 8.5, false), 8.5, false);
    EXPECT_EQ(cut, "aaaaaaaaa\x85");
}

}  // namespace
}  // namespace oxbel::exporting
