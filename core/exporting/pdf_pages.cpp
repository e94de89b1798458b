/*
 * Frames the pages of an exported PDF. The constructor opens the first page with the title and
 * heading lines. Callers then draw into stream() and call newPage() as pages fill. Finally, finish
 * stamps the footer on every page before building the file.
 */
#include "core/exporting/pdf_pages.hpp"

#include "core/dates/day_first.hpp"
#include "core/exporting/pdf_text.hpp"

namespace oxbel::exporting {

namespace {

constexpr TextStyle kTitle{16, true, 0};
constexpr TextStyle kHeadingLine{9, false, 0.35};
constexpr TextStyle kFooter{7.5, false, 0.45};
constexpr double kFooterLine = 34;
constexpr double kPageNumberRoom = 70;

}  // namespace

PdfPages::PdfPages(DocumentHead head, PageSize size) : head_(std::move(head)), size_(size) {
    newPage();
    const double top = size_.height - kMargin;
    drawText(stream(), left(), top - 16, winAnsiText(head_.title), kTitle);
    for (std::size_t i = 0; i < head_.headingLines.size(); ++i) {
        const std::string line = fitText(winAnsiText(head_.headingLines[i]), textWidth(),
                                         kHeadingLine.size, kHeadingLine.bold);
        // Heading lines sit 13 points apart, starting 34 points below the top margin, and each is
        // cut to the text width.
        drawText(stream(), left(), top - (34 + 13 * static_cast<double>(i)), line, kHeadingLine);
    }
}

double PdfPages::contentStart() const {
    const double top = size_.height - kMargin;
    // pages_ includes the current page, so more than one page means a later page, which has no
    // title block.
    if (pages_.size() > 1) return top - 10;
    // On A4 portrait with two heading lines, the top of 801.89 minus 28 + 26 + 16 gives 731.89.
    return top - (28 + 13 * static_cast<double>(head_.headingLines.size()) + 16);
}

std::string PdfPages::finish(std::string_view footnote) && {
    // The footnote is cut kPageNumberRoom short of the right edge so it cannot run into the page
    // number.
    const std::string note = fitText(winAnsiText(footnote), textWidth() - kPageNumberRoom,
                                     kFooter.size, kFooter.bold);
    const std::string count = std::to_string(pages_.size());
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        drawText(pages_[i], left(), kFooterLine, note, kFooter);
        const std::string page = "Page " + std::to_string(i + 1) + " of " + count;
        drawText(pages_[i], right() - exporting::textWidth(page, kFooter.size, kFooter.bold),
                 kFooterLine, page, kFooter);
    }
    return pdfFile({head_.title, head_.exportDate}, size_, pages_);
}

std::string exportedOn(std::string_view exportDate) {
    // formatDayFirstDate keeps a text that is not YYYY-MM-DD as it was given.
    return " Exported from Oxbel on " + dates::formatDayFirstDate(exportDate) + ".";
}

}  // namespace oxbel::exporting
