/*
 * Turns a read import into the texts its page shows: the choices for mapping CSV columns, the
 * width of a CSV file, and a summary of a preview. previewView takes the fresh rows, the duplicate
 * and unreadable counts, the date bounds and the money-in and money-out totals of a Preview, and
 * formats dates day first and money through the money formatter.
 */
#include "core/import/import_view.hpp"

#include <algorithm>

#include "core/dates/date_format.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/text/text.hpp"

namespace oxbel::import {

namespace {

// At most this many fresh rows are shown as sample lines.
constexpr std::size_t kFirstRows = 4;
// Only the first twenty rows set the width, so a long file is not scanned whole.
constexpr std::size_t kRowsForWidth = 20;

std::string dayFirst(std::string_view date) { return dates::formatDate(date, "slash"); }

std::string centsText(std::int64_t cents) { return money::formatMoney(static_cast<double>(cents) / 100); }

PreviewLine lineOf(const ledger::Transaction& tx) {
    const bool in = ledger::isMoneyIn(tx);
    return {dayFirst(tx.date), tx.description.empty() ? "(no description)" : tx.description,
            (in ? "+" : "-") + money::formatMoney(tx.amount), in};
}

}  // namespace

std::vector<ColumnChoice> columnChoices(const csv::Row& header, std::size_t width) {
    // The first choice, index -1, stands for no column. Column i keeps its zero-based index but is
    // labelled one-based: a header cell " Date " at 0 gives "1. Date", while an empty or absent
    // header cell gives "Column 1".
    std::vector<ColumnChoice> choices{{-1, "None"}};
    for (std::size_t i = 0; i < width; ++i) {
        const std::string number = std::to_string(i + 1);
        const std::string_view name = i < header.size() ? text::trim(header[i]) : std::string_view();
        choices.push_back({static_cast<int>(i), name.empty() ? "Column " + number : number + ". " + std::string(name)});
    }
    return choices;
}

std::size_t columnCount(const csv::Rows& rows) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < rows.size() && i < kRowsForWidth; ++i) width = std::max(width, rows[i].size());
    return width;
}

PreviewView previewView(const Preview& preview) {
    PreviewView view;
    view.fresh = preview.fresh.size();
    view.duplicates = preview.duplicates;
    view.unreadable = preview.unreadable;
    // With no fresh rows the date range stays empty rather than showing bounds of nothing.
    if (!preview.fresh.empty()) view.dateRange = dayFirst(preview.firstDate) + " to " + dayFirst(preview.lastDate);
    view.in = centsText(preview.inCents);
    view.out = centsText(preview.outCents);
    for (std::size_t i = 0; i < preview.fresh.size() && i < kFirstRows; ++i) view.first.push_back(lineOf(*preview.fresh[i]));
    // The button names the count only when there is something to import, for example "Import 12".
    view.action = view.fresh > 0 ? "Import " + money::formatCount(static_cast<double>(view.fresh)) : "Import";
    return view;
}

}  // namespace oxbel::import
