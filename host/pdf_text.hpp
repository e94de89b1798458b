#pragma once
// The text of a PDF file, as the statement reader wants it (core/import/pdf_statement.hpp): each
// page's words as text runs in PDF units with y growing upwards, rebuilt into lines.
//
// Invariants:
// - The file is opened from its bytes and never written; no script in it runs and no font is
//   looked for outside it (text is taken from the page's own glyph codes).
// - The PDF library is mapped at the first read, through this program's PDF module
//   (host/pdf_module.hpp); without the module every read fails with kPdfUnavailable.
// - A password-protected file fails with kPdfLocked and a file without any text (a scan) with
//   kPdfNoText; a damaged one with kPdfDamaged. Nothing else the library says reaches the user.
// - Rotated words are left out: a statement's rows are printed upright.

#include <functional>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/import/pdf_statement.hpp"
#include "core/import/statement_file.hpp"

namespace oxbel::host {

inline constexpr std::string_view kPdfDamaged = "This PDF could not be opened: it is damaged or not a PDF.";
inline constexpr std::string_view kPdfStopped = "Reading the PDF was stopped.";
inline constexpr std::string_view kPdfUnavailable =
    "PDF statements cannot be read here: this installation's PDF reader (liboxbel_pdf.so) is missing.";

// Called before each page is read, with its number (1-based) and the number of pages; answering
// false stops the reading, which then fails with kPdfStopped.
using PageProgress = std::function<bool(int page, int pages)>;

// Every page's lines in page order.
Result<std::vector<import::Line>> readPdfLines(std::string_view bytes, const PageProgress& progress = {});

// The statement in a PDF file's bytes, its undated years worked out against `today` (the clock's
// day, YYYY-MM-DD); a failure as readPdfLines, or kPdfNoRows when no row could be made of it.
Result<import::StatementFile> readPdfStatement(std::string_view bytes, std::string_view today,
                                               const PageProgress& progress = {});

}  // namespace oxbel::host
