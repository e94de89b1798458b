#pragma once
// What the PDF module (liboxbel_pdf.so, host/pdf_module.cpp) answers: the one part of reading a
// PDF that needs poppler. It is a module of its own, loaded by host/pdf_text.cpp at the first PDF
// read, so a process that never reads a PDF never maps poppler and the libraries it brings.
//
// Invariants:
// - The module's one entry point is kPdfModuleEntry, of type PdfPagesReader, and it uses nothing
//   of this program's but the header-only types named here.
// - It reads the file from its bytes and never writes it; no script in it runs and no font is
//   looked for outside it (text is taken from the page's own glyph codes).
// - Each page's upright words come back as text runs in PDF units with y growing upwards; rotated
//   words are left out.

#include <string_view>
#include <vector>

#include "core/import/pdf_statement.hpp"
#include "host/pdf_text.hpp"

namespace oxbel::host {

enum class PdfOpening { kRead, kDamaged, kLocked, kStopped };

// Every page's runs, in page order.
using PdfPages = std::vector<std::vector<import::TextRun>>;

using PdfPagesReader = PdfOpening (*)(std::string_view bytes, const PageProgress& progress, PdfPages& pages);

inline constexpr const char* kPdfModuleFile = "liboxbel_pdf.so";
inline constexpr const char* kPdfModuleEntry = "oxbel_pdf_read_pages";

}  // namespace oxbel::host
