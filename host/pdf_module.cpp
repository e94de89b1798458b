// The PDF module's one entry point (host/pdf_module.hpp), built as liboxbel_pdf.so.
#include "host/pdf_module.hpp"

#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

namespace oxbel::host {

namespace {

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

PdfOpening readPages(std::string_view bytes, const PageProgress& progress, PdfPages& pages) {
    poppler::set_debug_error_function(quiet, nullptr);
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return PdfOpening::kDamaged;
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document) return PdfOpening::kDamaged;
    if (document->is_locked()) return PdfOpening::kLocked;
    const int count = document->pages();
    for (int i = 0; i < count; ++i) {
        if (progress && !progress(i + 1, count)) return PdfOpening::kStopped;
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        pages.push_back(page ? textItemsOf(*page) : std::vector<import::TextRun>{});
    }
    return PdfOpening::kRead;
}

}  // namespace

}  // namespace oxbel::host

extern "C" __attribute__((visibility("default"))) oxbel::host::PdfOpening oxbel_pdf_read_pages(
    std::string_view bytes, const oxbel::host::PageProgress& progress, oxbel::host::PdfPages& pages) {
    return oxbel::host::readPages(bytes, progress, pages);
}

// The entry point has the type the loader casts it to.
static_assert(std::is_same_v<decltype(&oxbel_pdf_read_pages), oxbel::host::PdfPagesReader>);
