#pragma once
// The page frame every exported PDF shares: A4, 40-point margins, the title block on the first
// page and a footer on every page.
//
// Invariants:
// - Nothing is drawn below `kLowestLine` except the footer, so the footer never overlaps a row.
// - The footer's "Page N of M" needs the page count, so footers are drawn only once every page
//   has been laid out (`finish`), never while pages are still being added.

#include <string>
#include <string_view>
#include <vector>

#include "core/exporting/pdf_document.hpp"

namespace oxbel::exporting {

inline constexpr double kMargin = 40;
inline constexpr double kLowestLine = kMargin + 34;
inline constexpr double kRowHeight = 15;
inline constexpr double kTableTextSize = 8.5;

struct DocumentHead {
    std::string title;
    std::vector<std::string> headingLines;  // UTF-8
    std::string exportDate;                 // YYYY-MM-DD
};

class PdfPages {
public:
    PdfPages(DocumentHead head, PageSize size);

    PageSize size() const { return size_; }
    double left() const { return kMargin; }
    double right() const { return size_.width - kMargin; }
    double textWidth() const { return size_.width - 2 * kMargin; }
    // Where content starts on the current page.
    double contentStart() const;
    int pageCount() const { return static_cast<int>(pages_.size()); }

    std::string& stream() { return pages_.back(); }
    void newPage() { pages_.emplace_back(); }

    // The file, with the footnote and "Page N of M" on every page.
    std::string finish(std::string_view footnote) &&;

private:
    DocumentHead head_;
    PageSize size_;
    std::vector<std::string> pages_;
};

// The export date as the footnotes write it: " Exported from Oxbel on DD/MM/YYYY.".
std::string exportedOn(std::string_view exportDate);

}  // namespace oxbel::exporting
