#include "host/pdf_text.hpp"

#include <limits>
#include <memory>
#include <string>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

namespace oxbel::host {

namespace {

using Lines = std::vector<import::Line>;

// The library's own diagnostics would go to standard error; a damaged file is told once, by us.
void quiet(const std::string&, void*) {}

std::string utf8Of(const poppler::ustring& text) {
    const poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

// A page's upright words as runs: poppler measures from the top-left corner downwards.
std::vector<import::TextRun> textItemsOf(const poppler::page& page) {
    const poppler::rectf box = page.page_rect();
    const bool turned = page.orientation() == poppler::page::landscape || page.orientation() == poppler::page::seascape;
    const double height = turned ? box.width() : box.height();
    std::vector<import::TextRun> runs;
    for (const poppler::text_box& word : page.text_list(poppler::page::text_list_include_font)) {
        if (word.rotation() != 0) continue;
        const poppler::rectf r = word.bbox();
        const double size = word.get_font_size();
        runs.push_back({utf8Of(word.text()), r.x(), height - (r.y() + r.height()), r.width(),
                        size > 0 ? size : r.height()});
    }
    return runs;
}

bool hasText(const Lines& lines) {
    for (const import::Line& line : lines)
        if (!line.text.empty()) return true;
    return false;
}

}  // namespace

Result<Lines> readPdfLines(std::string_view bytes, const PageProgress& progress) {
    poppler::set_debug_error_function(quiet, nullptr);
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Result<Lines>::failure(std::string(kPdfDamaged));
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document) return Result<Lines>::failure(std::string(kPdfDamaged));
    if (document->is_locked()) return Result<Lines>::failure(std::string(import::kPdfLocked));
    const int pages = document->pages();
    Lines lines;
    for (int i = 0; i < pages; ++i) {
        if (progress && !progress(i + 1, pages)) return Result<Lines>::failure(std::string(kPdfStopped));
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page) continue;
        const std::vector<import::TextRun> runs = textItemsOf(*page);
        Lines pageLines = import::linesFromItems(runs, i + 1);
        lines.insert(lines.end(), std::make_move_iterator(pageLines.begin()), std::make_move_iterator(pageLines.end()));
    }
    if (!hasText(lines)) return Result<Lines>::failure(std::string(import::kPdfNoText));
    return lines;
}

Result<import::StatementFile> readPdfStatement(std::string_view bytes, std::string_view today,
                                               const PageProgress& progress) {
    Result<Lines> lines = readPdfLines(bytes, progress);
    if (!lines) return Result<import::StatementFile>::failure(lines.error());
    return import::pdfStatementFile(import::parseStatement(*lines, dates::readRealDate(today).value_or(dates::CivilDate{})));
}

}  // namespace oxbel::host
