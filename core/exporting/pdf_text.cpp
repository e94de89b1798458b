/*
 * Turns UTF-8 text into WinAnsi bytes for the standard fonts, measures it with built-in width
 * tables, cuts it to a width with an ellipsis, and writes it as a PDF string literal. Callers pass
 * text through winAnsiText first. textWidth, fitText and pdfString all take its single-byte
 * output.
 */
#include "core/exporting/pdf_text.hpp"

#include <array>
#include <cstdio>

#include "core/text/text.hpp"
#include "core/text/utf8.hpp"

namespace oxbel::exporting {

namespace {

// Glyph widths (per 1000 of the font size) of codes 32 to 126 in WinAnsi order, from the Adobe
// metrics of the standard fonts. Every other code is measured as 556.
constexpr std::array<short, 95> kHelvetica = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // 32-47
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 48-63
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // 64-79
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // 80-95
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // 96-111
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};      // 112-126
constexpr std::array<short, 95> kHelveticaBold = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,  // 32-47
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,  // 48-63
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,  // 64-79
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,  // 80-95
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,  // 96-111
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};      // 112-126
constexpr int kOtherWidth = 556;
constexpr char kEllipsis = '\x85';

int glyphWidth(unsigned char code, bool bold) {
    // Codes outside 32 to 126 have no table entry and are measured as kOtherWidth.
    if (code < 32 || code > 126) return kOtherWidth;
    return (bold ? kHelveticaBold : kHelvetica)[code - 32];
}

}  // namespace

std::string winAnsiText(std::string_view utf8) {
    // Text that is not UTF-8 is read as the code page itself, so none of it is lost.
    std::optional<std::u32string> chars = text::decodeUtf8(utf8);
    if (!chars) chars = text::decodeUtf8(text::windows1252ToUtf8(utf8));
    std::string out;
    out.reserve(utf8.size());
    for (char32_t c : *chars) {
        // Every blank and control character becomes a space. Runs of spaces and a leading space
        // collapse to nothing, and the loop below drops trailing ones.
        if (text::isBlank(c) || c < 0x20) c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        // A character without a Windows-1252 code is left out.
        if (auto code = text::windows1252Code(c)) out += static_cast<char>(*code);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string pdfString(std::string_view winAnsi) {
    std::string out = "(";
    out.reserve(winAnsi.size() + 8);
    for (char ch : winAnsi) {
        const auto code = static_cast<unsigned char>(ch);
        // Parentheses and backslash would end or escape the literal, so each gets a backslash in
        // front.
        if (ch == '(' || ch == ')' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (code > 126) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", code);
            out += octal;
        } else {
            out += ch;
        }
    }
    out += ')';
    return out;
}

double textWidth(std::string_view winAnsi, double size, bool bold) {
    long units = 0;
    for (char ch : winAnsi) units += glyphWidth(static_cast<unsigned char>(ch), bold);
    // Widths are in thousandths of the font size, so two glyphs measured as 556 at size 10 take
    // 1112 * 10 / 1000 = 11.12 points.
    return units * size / 1000;
}

std::string fitText(std::string_view winAnsi, double width, double size, bool bold) {
    if (textWidth(winAnsi, size, bold) <= width) return std::string(winAnsi);
    // Room for the ellipsis is set aside first. kEllipsis lies above 126, so it is measured as
    // kOtherWidth.
    const double room = width - glyphWidth(static_cast<unsigned char>(kEllipsis), bold) * size / 1000;
    double used = 0;
    std::size_t keep = 0;
    // Keeps leading bytes while they fit. In WinAnsi one byte is one glyph, so the cut never
    // splits a character.
    while (keep < winAnsi.size()) {
        double next = used + glyphWidth(static_cast<unsigned char>(winAnsi[keep]), bold) * size / 1000;
        if (next > room) break;
        used = next;
        ++keep;
    }
    std::string out(winAnsi.substr(0, keep));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += kEllipsis;
    return out;
}

}  // namespace oxbel::exporting
