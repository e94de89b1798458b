#pragma once
// Reports laid out as a column of blocks (headings, notes, rules, tables) that flow from page to
// page: every report but the transactions list.
//
// Invariants:
// - A block starts a new page rather than cross the lowest line; a heading never stays alone at
//   the foot of a page when a table follows it, and a table carried onto a new page repeats its
//   "continued" title and its column headings.
// - A table has at most one flexible column; it takes the width the fixed ones leave (at least 40).

#include <string>
#include <variant>
#include <vector>

#include "core/exporting/pdf_pages.hpp"

namespace oxbel::exporting {

struct Space {
    double height = 8;
};
struct Rule {};
struct Note {
    std::string text;
};
struct Heading {
    std::string text;
};
struct TableColumn {
    std::string heading;
    double width = 0;  // 0: the flexible column
    bool right = false;
};
struct TableRow {
    std::vector<std::string> cells;
    bool bold = false;
    bool muted = false;
    bool rule = false;
};
struct Table {
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows;
    std::string continued;
};
using Block = std::variant<Space, Rule, Note, Heading, Table>;

std::string blockPdf(const std::vector<Block>& blocks, const DocumentHead& head, PageSize size,
                     std::string_view footnote);

}  // namespace oxbel::exporting
