#pragma once
// Text as the PDF writer places it: in the standard Helvetica fonts, unembedded, WinAnsi encoded.
//
// Invariants:
// - A PDF text is a string of Windows-1252 bytes; any character the code page cannot hold (an
//   emoji, most scripts) is dropped rather than shown as a wrong glyph. Whitespace becomes one
//   blank and the text is trimmed, so a line break in a description never breaks a cell.
// - Written into a content stream a text is pure ASCII: "(", ")" and "\" are escaped and every
//   byte above 126 is an octal escape, so the file's character count is its byte count.
// - Widths are measured with the fonts' own metrics, so a fitted cell never spills into the next
//   column; a cut text ends with "…".

#include <string>
#include <string_view>

namespace oxbel::exporting {

// UTF-8 text as sanitised Windows-1252 bytes.
std::string winAnsiText(std::string_view utf8);

// A literal string of a content stream: "(...)" with escapes.
std::string pdfString(std::string_view winAnsi);

// Width in points of Windows-1252 text at `size` in Helvetica or Helvetica-Bold.
double textWidth(std::string_view winAnsi, double size, bool bold);

// The text cut to `width` with "…" when it does not fit.
std::string fitText(std::string_view winAnsi, double width, double size, bool bold);

}  // namespace oxbel::exporting
