#pragma once
// Small PDF files made on the spot, for the statement reader's tests and benchmark: pages of
// positioned text in a standard font, a page that is only a picture, and a bank statement of any
// length laid out as banks print them.
//
// Invariants:
// - The files are plain PDF 1.4 with a correct cross-reference table; text uses the standard
//   Helvetica font, so nothing is embedded and every reader knows its widths.
// - The same arguments always give the same bytes.

#include <string>
#include <vector>

namespace oxbel::tools {

struct PdfText {
    double x = 0;  // PDF units from the bottom-left corner
    double y = 0;
    double size = 9;
    std::string text;      // Latin-1 characters only
    bool rotated = false;  // turned a quarter, reading upwards
};

struct PdfPage {
    std::vector<PdfText> texts;
    bool picture = false;  // a grey picture covering the page, and no text
};

// The bytes of a PDF with these A4 pages.
std::string pdfFile(const std::vector<PdfPage>& pages);

// The pages of an everyday account's statement with `rows` rows, `perPage` to a page: the period
// (from 1 March 2025, five rows a day, at most 1,825 rows, dates printed without a year), a header with Date,
// Description, Debit, Credit and Balance, an opening and a closing balance, and "Page n of m".
// Every fifth row is a salary credit, the rest purchases.
std::vector<PdfPage> statementPages(int rows, int perPage);

}  // namespace oxbel::tools
