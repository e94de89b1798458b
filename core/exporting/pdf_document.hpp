#pragma once
// The PDF file format as far as our reports need it: PDF 1.4, the two standard Helvetica fonts
// unembedded, text and horizontal rules, one uncompressed content stream per page.
//
// Invariants:
// - Objects are numbered in one fixed plan: 1 the catalogue, 2 the page tree, 3 Helvetica (F1),
//   4 Helvetica-Bold (F2), 5 the document information, then a page and its content stream for
//   each page. Readers find every object through the cross-reference table, so each entry is
//   the byte offset at which its "N 0 obj" starts, and each /Length counts its stream's bytes.
// - Everything written is ASCII: texts arrive as WinAnsi bytes and leave through `pdfString`.
// - Coordinates are points from the bottom left, written with two decimals.

#include <string>
#include <string_view>
#include <vector>

namespace oxbel::exporting {

struct PageSize {
    double width = 0;
    double height = 0;
};
inline constexpr PageSize kA4Portrait{595.28, 841.89};
inline constexpr PageSize kA4Landscape{841.89, 595.28};

struct TextStyle {
    double size = 8.5;
    bool bold = false;
    double grey = 0;
};

// Appends one drawing operation to a page's content stream.
void drawText(std::string& stream, double x, double y, std::string_view winAnsi, TextStyle style);
void drawRule(std::string& stream, double left, double right, double y, double grey);

struct DocumentInfo {
    std::string title;       // UTF-8, sanitised when written
    std::string exportDate;  // YYYY-MM-DD
};

// The whole file: header, objects, cross-reference table and trailer.
std::string pdfFile(const DocumentInfo& info, PageSize size, const std::vector<std::string>& pages);

}  // namespace oxbel::exporting
