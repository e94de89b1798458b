/*
 * Lays a list of report blocks down the pages of a PdfPages frame, top to bottom. Layout keeps the
 * current baseline y_, which falls as each block is drawn. Every block first checks its room
 * against kLowestLine and starts a new page when it lacks it. blockPdf hands each block the one
 * after it, so a heading can keep room for a following table. It finishes the pages once every
 * block is placed.
 */
#include "core/exporting/block_pdf.hpp"

#include <algorithm>

#include "core/exporting/pdf_text.hpp"

namespace oxbel::exporting {

namespace {

constexpr double kGap = 8;
constexpr double kHeadingsRoom = 38;
constexpr TextStyle kNote{8, false, 0.4};
constexpr TextStyle kHeadingText{11, true, 0};
constexpr TextStyle kColumnHeading{kTableTextSize, true, 0.25};
constexpr TextStyle kContinued{9, true, 0.35};

struct PlacedColumn {
    double x;
    double width;
    bool right;
};

class Layout {
public:
    Layout(const DocumentHead& head, PageSize size) : pages_(head, size), y_(pages_.contentStart()) {}

    void place(const Block& block, const Block* next) {
        std::visit([&](const auto& b) { draw(b, next); }, block);
    }
    std::string finish(std::string_view footnote) && { return std::move(pages_).finish(footnote); }

private:
    // y_ is a baseline that moves down the page, so a block fits when its height still leaves y_
    // at or above kLowestLine.
    bool room(double height) const { return y_ - height >= kLowestLine; }
    void newPage() {
        pages_.newPage();
        y_ = pages_.contentStart();
    }
    void need(double height) {
        if (!room(height)) newPage();
    }
    // Converts the text to WinAnsi and shortens it with an ellipsis to the column width. A
    // right-aligned cell starts where its fitted width ends at the column's right edge.
    void text(double x, double width, bool right, std::string_view utf8, TextStyle style) {
        const std::string fitted = fitText(winAnsiText(utf8), width, style.size, style.bold);
        const double at = right ? x + width - textWidth(fitted, style.size, style.bold) : x;
        drawText(pages_.stream(), at, y_, fitted, style);
    }
    void rule(double y, double grey) { drawRule(pages_.stream(), pages_.left(), pages_.right(), y, grey); }

    void draw(const Space& space, const Block*) { y_ -= space.height; }
    void draw(const Rule&, const Block*) {
        // A rule without room is dropped rather than moved to the next page.
        if (!room(8)) return;
        rule(y_ + 4, 0.6);
        y_ -= 8;
    }
    void draw(const Note& note, const Block*) {
        need(13);
        text(pages_.left(), pages_.textWidth(), false, note.text, kNote);
        y_ -= 13;
    }
    void draw(const Heading& heading, const Block* next) {
        // Before a table, the heading also asks for the room of the column headings, so it moves
        // to a new page together with them.
        need(20 + (next && std::holds_alternative<Table>(*next) ? kHeadingsRoom : 0));
        text(pages_.left(), pages_.textWidth(), false, heading.text, kHeadingText);
        y_ -= 18;
    }
    void draw(const Table& table, const Block*) {
        const std::vector<PlacedColumn> columns = placeColumns(table.columns);
        need(kHeadingsRoom);
        columnHeadings(table, columns);
        for (const TableRow& row : table.rows) {
            // A ruled row needs 4 points more than kRowHeight for the gap above its rule.
            if (!room(row.rule ? 19 : kRowHeight)) {
                newPage();
                // On a new page, the table's continued title and its column headings are drawn
                // again before the row.
                text(pages_.left(), pages_.textWidth(), false, table.continued, kContinued);
                y_ -= 15;
                columnHeadings(table, columns);
            }
            if (row.rule) {
                y_ -= 4;
                rule(y_ + 10, 0.8);
            }
            const TextStyle style{kTableTextSize, row.bold, row.muted ? 0.45 : 0};
            // Cells beyond the placed columns are not drawn, and a short row leaves its last
            // columns empty.
            for (std::size_t i = 0; i < columns.size() && i < row.cells.size(); ++i)
                text(columns[i].x, columns[i].width, columns[i].right, row.cells[i], style);
            y_ -= kRowHeight;
        }
        y_ -= kGap;
    }

    std::vector<PlacedColumn> placeColumns(const std::vector<TableColumn>& columns) const {
        double fixed = 0;
        for (const TableColumn& c : columns) fixed += c.width;
        // There is one gap fewer than there are columns. An empty list has no gaps, so size() - 1
        // is never taken on zero.
        const double gaps = kGap * static_cast<double>(columns.empty() ? 0 : columns.size() - 1);
        // A column of width 0 takes what the fixed columns and gaps leave, at least 40. On A4
        // portrait, 515.28 wide, two fixed columns of 80 plus one flexible column give 515.28 -
        // 160 - 16 = 339.28.
        const double flexible = std::max(40.0, pages_.textWidth() - fixed - gaps);
        std::vector<PlacedColumn> placed;
        double x = pages_.left();
        for (const TableColumn& c : columns) {
            const double width = c.width > 0 ? c.width : flexible;
            placed.push_back({x, width, c.right});
            x += width + kGap;
        }
        return placed;
    }
    void columnHeadings(const Table& table, const std::vector<PlacedColumn>& columns) {
        // Indexes table.columns by the placed columns' count, which placeColumns built one for one
        // from table.columns.
        for (std::size_t i = 0; i < columns.size(); ++i)
            text(columns[i].x, columns[i].width, columns[i].right, table.columns[i].heading, kColumnHeading);
        rule(y_ - 5, 0.55);
        y_ -= 17;
    }

    PdfPages pages_;
    double y_;
};

}  // namespace

std::string blockPdf(const std::vector<Block>& blocks, const DocumentHead& head, PageSize size,
                     std::string_view footnote) {
    Layout layout(head, size);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        layout.place(blocks[i], i + 1 < blocks.size() ? &blocks[i + 1] : nullptr);
    return std::move(layout).finish(footnote);
}

}  // namespace oxbel::exporting
