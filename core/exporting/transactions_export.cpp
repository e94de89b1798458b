/*
 * Builds the transactions report in two forms from the same date-sorted copy of the rows.
 * transactionsCsv writes one value row per transaction under a fixed header. transactionsPdf lays
 * the rows out on A4 pages through PdfPages, drawing the column headings again at the top of each
 * new page, and ends with a totals block and a footnote. Totals are kept in integer cents and
 * turned into dollars only for drawing. Rows that ledger::counts rejects are still listed, but
 * they are only counted as moved money.
 */
#include "core/exporting/transactions_export.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/analysis/category_report.hpp"
#include "core/csv/cells.hpp"
#include "core/dates/day_first.hpp"
#include "core/exporting/export_money.hpp"
#include "core/exporting/pdf_text.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::exporting {

namespace {

// Works on a copy so the caller's span keeps its order. The comparison is on the date text itself,
// and stable_sort keeps rows with equal dates in the order they arrived.
std::vector<ledger::TxPtr> byDate(std::span<const ledger::TxPtr> rows) {
    std::vector<ledger::TxPtr> sorted(rows.begin(), rows.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ledger::TxPtr& a, const ledger::TxPtr& b) { return a->date < b->date; });
    return sorted;
}

// x and width are in PDF page units. A right-aligned cell ends at x + width, so the Amount
// column's right edge is 495.28 + 60 = 555.28.
struct Column {
    const char* heading;
    double x;
    double width;
    bool right = false;
};
constexpr Column kColumns[] = {{"Date", 40, 52},       {"Description", 96, 200},
                               {"Category", 302, 82},  {"Account", 388, 70},
                               {"Profile", 462, 50},   {"Amount", 495.28, 60, true}};
constexpr TextStyle kBody{kTableTextSize, false, 0};
constexpr TextStyle kQuiet{kTableTextSize, false, 0.3};
constexpr TextStyle kHeading{kTableTextSize, true, 0.25};
constexpr TextStyle kTotal{kTableTextSize, true, 0};

// The text is converted and cut to the column width before it is measured, so right alignment uses
// the width of the text actually drawn. With a fitted width of 30, an amount starts at 555.28 - 30
// = 525.28.
void drawCell(std::string& stream, const Column& column, double y, std::string_view utf8, TextStyle style) {
    const std::string text = fitText(winAnsiText(utf8), column.width, style.size, style.bold);
    const double x = column.right ? column.x + column.width - textWidth(text, style.size, style.bold) : column.x;
    drawText(stream, x, y, text, style);
}

void drawHeadings(PdfPages& pages, double y) {
    for (const Column& column : kColumns) drawCell(pages.stream(), column, y, column.heading, kHeading);
    drawRule(pages.stream(), pages.left(), pages.right(), y - 5, 0.55);
}

// The sign comes from the ledger's direction tests, not from the stored amount. A row that neither
// test accepts is printed without a sign.
std::string amountText(const ledger::Transaction& tx) {
    const std::string amount = pdfMoney(tx.amount);
    if (ledger::isMoneyIn(tx)) return "+" + amount;
    if (ledger::isMoneyOut(tx)) return "-" + amount;
    return amount;
}

void drawRow(std::string& stream, const ledger::Transaction& tx, double y) {
    drawCell(stream, kColumns[0], y, dates::formatDayFirstDate(tx.date), kBody);
    drawCell(stream, kColumns[1], y, tx.description, kBody);
    drawCell(stream, kColumns[2], y, tx.category, kQuiet);
    drawCell(stream, kColumns[3], y, tx.account, kQuiet);
    drawCell(stream, kColumns[4], y, ledger::profileOf(tx), kQuiet);
    drawCell(stream, kColumns[5], y, amountText(tx), kBody);
}

// This is how many rows of kRowHeight fit between contentStart and kLowestLine, less one, because
// the headings drawn at contentStart push the first row 17 units lower.
int rowsOnPage(const PdfPages& pages) {
    return static_cast<int>(std::floor((pages.contentStart() - kLowestLine) / kRowHeight)) - 1;
}

struct Totals {
    std::int64_t in = 0;
    std::int64_t out = 0;
    std::size_t moved = 0;
};

Totals totalsOf(std::span<const ledger::TxPtr> rows) {
    Totals totals;
    for (const ledger::TxPtr& tx : rows) {
        if (!ledger::counts(*tx)) ++totals.moved;
        if (ledger::isCountedMoneyIn(*tx)) totals.in = money::addCents(totals.in, money::toCents(tx->amount));
        if (ledger::isCountedMoneyOut(*tx)) totals.out = money::addCents(totals.out, money::toCents(tx->amount));
    }
    return totals;
}

// The rule sits 10 units above the first line. The three lines step down 13 units each, and their
// labels start 90 units left of the Amount column. A zero in or out total prints "0.00" with no
// sign. Net is in minus out in cents, so 12000 in and 4550 out gives 7450 cents, shown as 74.50.
void drawTotals(PdfPages& pages, const Totals& totals, double y) {
    drawRule(pages.stream(), pages.left(), pages.right(), y + 10, 0.8);
    const Column& amount = kColumns[5];
    const double in = money::centsToDollars(totals.in), out = money::centsToDollars(totals.out);
    const std::pair<const char*, std::string> lines[] = {
        {"Total in", totals.in ? "+" + pdfMoney(in) : "0.00"},
        {"Total out", totals.out ? "-" + pdfMoney(out) : "0.00"},
        {"Total net", signedPdfMoney(money::centsToDollars(totals.in - totals.out))}};
    for (const auto& [label, value] : lines) {
        drawText(pages.stream(), amount.x - 90, y, label, kTotal);
        drawCell(pages.stream(), amount, y, value, kTotal);
        y -= 13;
    }
}

// With count 3 and moved 1 the note reads "3 transactions. 1 moved money between your own accounts
// and is not in the totals." and the export date text is added after it.
std::string footnote(std::size_t count, std::size_t moved, std::string_view exportDate) {
    std::string note = std::to_string(count) + (count == 1 ? " transaction." : " transactions.");
    if (moved > 0)
        note += " " + std::to_string(moved) + " moved money between your own accounts and " +
                (moved == 1 ? "is" : "are") + " not in the totals.";
    return note + exportedOn(exportDate);
}

}  // namespace

// Space is reserved for the header plus one row per transaction. Amounts are formatted by
// csvMoney, the type comes from effectiveType, and deductible is written as "Yes" or "No".
std::string transactionsCsv(std::span<const ledger::TxPtr> rows) {
    std::vector<csv::ValueRow> table;
    table.reserve(rows.size() + 1);
    table.push_back({"date", "description", "amount", "type", "category", "account", "profile",
                     "deductible", "notes"});
    for (const ledger::TxPtr& tx : byDate(rows)) {
        table.push_back({tx->date, tx->description, csvMoney(tx->amount),
                         ledger::effectiveType(*tx), tx->category, tx->account, ledger::profileOf(*tx),
                         ledger::isDeductibleExpense(*tx) ? "Yes" : "No", tx->notes});
    }
    return csv::fileText(table);
}

std::string transactionsPdf(std::span<const ledger::TxPtr> rows, const DocumentHead& head) {
    const std::vector<ledger::TxPtr> sorted = byDate(rows);
    PdfPages pages(head, kA4Portrait);
    double y = pages.contentStart();
    drawHeadings(pages, y);
    y -= 17;
    int room = rowsOnPage(pages);
    for (const ledger::TxPtr& tx : sorted) {
        // When room reaches zero, a new page starts, the headings are redrawn, and room is worked
        // out again for that page.
        if (room == 0) {
            pages.newPage();
            y = pages.contentStart();
            drawHeadings(pages, y);
            y -= 17;
            room = rowsOnPage(pages);
        }
        drawRow(pages.stream(), *tx, y);
        y -= kRowHeight;
        --room;
    }
    // The totals are taken from the same sorted set that was drawn, and they are drawn 4 units
    // below the last row.
    const Totals totals = totalsOf(sorted);
    drawTotals(pages, totals, y - 4);
    // finish is called on an rvalue, so pages must not be used after this line.
    return std::move(pages).finish(footnote(sorted.size(), totals.moved, head.exportDate));
}

}  // namespace oxbel::exporting
