/*
 * Reads a PDF's text through the PDF module: the module's entry point is looked up once and kept,
 * its page runs are rebuilt into lines page by page, and its outcome is turned into this program's
 * failure texts.
 */
#include "host/pdf_text.hpp"

#include <dlfcn.h>

#include <string>

#include "host/modules.hpp"
#include "host/pdf_module.hpp"

namespace oxbel::host {

namespace {

using Lines = std::vector<import::Line>;

// The module's reader, loaded at the first PDF read and kept; why not, when it cannot be loaded.
const Result<PdfPagesReader>& pagesReader() {
    // A function-local static is initialised once, even when first calls race, so a failure to
    // load is kept too and every later read fails the same way without trying again.
    static const Result<PdfPagesReader> loaded = []() -> Result<PdfPagesReader> {
        const Result<void*> module = openModule(kPdfModuleFile);
        if (!module) return Result<PdfPagesReader>::failure(std::string(kPdfUnavailable));
        auto* reader = reinterpret_cast<PdfPagesReader>(dlsym(*module, kPdfModuleEntry));
        if (!reader) return Result<PdfPagesReader>::failure(std::string(kPdfUnavailable));
        return reader;
    }();
    return loaded;
}

// Only kLocked and kStopped have texts of their own; kDamaged and any other outcome read as
// damaged.
std::string_view failureOf(PdfOpening opening) {
    switch (opening) {
        case PdfOpening::kLocked: return import::kPdfLocked;
        case PdfOpening::kStopped: return kPdfStopped;
        default: return kPdfDamaged;
    }
}

bool hasText(const Lines& lines) {
    for (const import::Line& line : lines)
        if (!line.text.empty()) return true;
    return false;
}

}  // namespace

Result<Lines> readPdfLines(std::string_view bytes, const PageProgress& progress) {
    const Result<PdfPagesReader>& reader = pagesReader();
    if (!reader) return Result<Lines>::failure(reader.error());
    PdfPages pages;
    const PdfOpening opening = (*reader)(bytes, progress, pages);
    if (opening != PdfOpening::kRead) return Result<Lines>::failure(std::string(failureOf(opening)));
    Lines lines;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Page numbers passed on are 1-based: the first entry of pages is page 1.
        Lines pageLines = import::linesFromItems(pages[i], static_cast<int>(i) + 1);
        lines.insert(lines.end(), std::make_move_iterator(pageLines.begin()), std::make_move_iterator(pageLines.end()));
    }
    // A file whose pages give only empty lines, such as a scan, counts as having no text.
    if (!hasText(lines)) return Result<Lines>::failure(std::string(import::kPdfNoText));
    return lines;
}

Result<import::StatementFile> readPdfStatement(std::string_view bytes, std::string_view today,
                                               const PageProgress& progress) {
    Result<Lines> lines = readPdfLines(bytes, progress);
    if (!lines) return Result<import::StatementFile>::failure(lines.error());
    // A today that cannot be read as a date falls back to a default-constructed date.
    return import::pdfStatementFile(import::parseStatement(*lines, dates::readRealDate(today).value_or(dates::CivilDate{})));
}

}  // namespace oxbel::host
