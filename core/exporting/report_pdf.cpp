/*
 * Lays out the three reports as PDF blocks (headings, rules, notes and tables) and hands them,
 * with a page size and a footnote, to blockPdf. Figures come in cents from the category report,
 * grid and year summary and are formatted by money(); outgoing totals are negated so they print
 * negative. Each table carries a ", continued" title for when it runs onto another page. The
 * category grid is split into several tables when its accounts do not fit across the page.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/dates/day_first.hpp"
#include "core/exporting/block_pdf.hpp"
#include "core/exporting/export_money.hpp"
#include "core/exporting/report_documents.hpp"
#include "core/ledger/categories.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::exporting {

namespace {

// Fixed column widths for the grid tables, in the same units as the page size and kMargin.
constexpr double kCategoryWidth = 110;
constexpr double kAccountWidth = 84;
constexpr double kTotalWidth = 76;

std::string money(std::int64_t cents) { return signedPdfMoney(money::centsToDollars(cents)); }

// The word is appended right after the number, so callers pass it with its leading space, and in
// the year summary with its full stop.
std::string plural(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + std::string(n == 1 ? one : many);
}

std::vector<TableColumn> transactionColumns() {
    return {{"Date", 52}, {"Description", 0}, {"Account", 88}, {"Profile", 58}, {"Amount", 64, true}};
}

// Cells follow transactionColumns' order; the caller picks the account and amount strings, so
// moved rows can show both sides of a transfer.
TableRow transactionRow(const ledger::Transaction& tx, std::string account, std::string amount) {
    return {{dates::formatDayFirstDate(tx.date), std::string(tx.description), std::move(account),
             std::string(ledger::profileOf(tx)), std::move(amount)}};
}

void appendSection(std::vector<Block>& blocks, const analysis::ReportSection& section) {
    blocks.push_back(Heading{section.category});
    Table table{transactionColumns(), {}, section.category + ", continued"};
    for (const analysis::ReportRow tx : section.rows)
        table.rows.push_back(transactionRow(*tx, std::string(tx->account), money(analysis::signedCentsOf(*tx))));
    // As in the CSV, the Money in and Money out rows are added only when the section has both.
    const bool both = section.flow.in > 0 && section.flow.out > 0;
    if (both) {
        table.rows.push_back({{"", "Money in", "", "", money(section.flow.in)}, false, true, true});
        table.rows.push_back({{"", "Money out", "", "", money(-section.flow.out)}, false, true, false});
    }
    table.rows.push_back({{"", "Total " + section.category, "", "", money(section.flow.net())}, true, false, !both});
    blocks.push_back(std::move(table));
}

// Landscape tables of at most six accounts each, headed "Accounts 1 to 6 of 8" when split.
void appendGridTables(std::vector<Block>& blocks, const analysis::CategoryGrid& grid, PageSize size) {
    // usable = page width - 2*kMargin - 110 - 76 - 16, and each account column takes 84 + 8 = 92,
    // so perTable = floor(usable / 92), never below 1.
    const double usable = size.width - 2 * kMargin - kCategoryWidth - kTotalWidth - 16;
    const std::size_t perTable = std::max<std::size_t>(1, static_cast<std::size_t>(usable / (kAccountWidth + 8)));
    const std::size_t count = grid.accounts.size();
    // Runs at least once, so a grid with no accounts still gets one table of categories and
    // totals. With 8 accounts and 6 per table, the passes cover accounts 1 to 6, then 7 to 8.
    for (std::size_t first = 0; first < std::max<std::size_t>(count, 1); first += perTable) {
        const std::size_t last = std::min(count, first + perTable);
        // The "Accounts x to y of n" heading is added only when the grid is split.
        if (count > perTable)
            blocks.push_back(Heading{"Accounts " + std::to_string(first + 1) + " to " + std::to_string(last) +
                                     " of " + std::to_string(count)});
        Table table{{{"Category", kCategoryWidth}}, {}, "Category by account, continued"};
        for (std::size_t a = first; a < last; ++a) table.columns.push_back({grid.accounts[a], kAccountWidth, true});
        table.columns.push_back({"Total", kTotalWidth, true});
        for (const analysis::GridRow& row : grid.rows) {
            TableRow line{{row.category}};
            // row.cells is indexed by account position, so each slice takes the same columns from
            // every row. The Total column repeats the row's full total in every slice, not the
            // slice's sum.
            for (std::size_t a = first; a < last; ++a) line.cells.push_back(row.cells[a] ? money(*row.cells[a]) : "");
            line.cells.push_back(money(row.total));
            table.rows.push_back(std::move(line));
        }
        TableRow totals{{"Total"}, true, false, true};
        for (std::size_t a = first; a < last; ++a) totals.cells.push_back(money(grid.accountTotals[a]));
        totals.cells.push_back(money(grid.total));
        table.rows.push_back(std::move(totals));
        blocks.push_back(std::move(table));
    }
}

}  // namespace

std::string byCategoryPdf(const analysis::CategoryReport& report, const DocumentHead& head) {
    std::vector<Block> blocks;
    // A rule separates sections, but none comes before the first.
    for (std::size_t i = 0; i < report.sections.size(); ++i) {
        if (i) blocks.push_back(Rule{});
        appendSection(blocks, report.sections[i]);
    }
    blocks.push_back(Rule{});
    blocks.push_back(Heading{"Totals"});
    blocks.push_back(Table{{{"", 0}, {"Amount", 80, true}},
                           {{{"Money in", money(report.totals.in)}},
                            {{"Money out", money(-report.totals.out)}},
                            {{"Net", money(report.totals.net())}, true, false, true}},
                           "Totals, continued"});
    // Moved rows get their own table after the totals, every row marked muted.
    if (!report.moved.empty()) {
        const std::string heading = "Moved between your own accounts";
        blocks.push_back(Heading{heading});
        blocks.push_back(Note{"Listed so nothing is missing. Not in any total."});
        Table moved{transactionColumns(), {}, heading + ", continued"};
        for (const analysis::ReportRow tx : report.moved) {
            // As in the CSV, a zero signed value falls back to pdfMoney on the plain amount.
            const std::int64_t signedCents = analysis::signedCentsOf(*tx);
            TableRow row = transactionRow(*tx, movedAccounts(*tx),
                                          signedCents != 0 ? money(signedCents) : pdfMoney(tx->amount));
            row.muted = true;
            moved.rows.push_back(std::move(row));
        }
        blocks.push_back(std::move(moved));
    }
    // The count is totals.count, so moved rows are not in it; they are counted separately after
    // it.
    std::string footnote = plural(report.totals.count, " transaction", " transactions") + " in the totals.";
    if (!report.moved.empty())
        footnote += " " + std::to_string(report.moved.size()) + " moved between your own accounts, listed apart.";
    // A4 portrait, unlike the other two reports, which use landscape.
    return blockPdf(blocks, head, kA4Portrait, footnote + exportedOn(head.exportDate));
}

std::string categoryByAccountPdf(const analysis::CategoryReport& report, const DocumentHead& head) {
    std::vector<Block> blocks;
    // Landscape, so the split into tables uses the landscape width.
    appendGridTables(blocks, analysis::buildCategoryGrid(report), kA4Landscape);
    std::string footnote =
        "Money in is positive, money out negative. An empty cell is an account that never touched that category.";
    if (!report.moved.empty())
        footnote += " " + std::to_string(report.moved.size()) +
                    " moved between your own accounts and are not in this table.";
    return blockPdf(blocks, head, kA4Landscape, footnote + exportedOn(head.exportDate));
}

std::string yearSummaryPdf(const analysis::YearSummary& summary, const DocumentHead& head) {
    const analysis::Flow& totals = summary.report.totals;
    std::vector<Block> blocks;
    blocks.push_back(Heading{"Summary"});
    blocks.push_back(Table{{{"", 0}, {"Amount", 90, true}},
                           {{{"Money in", money(totals.in)}},
                            {{"Money out", money(-totals.out)}},
                            {{"of which spent", money(-summary.report.spent)}, false, true},
                            {{"Net", money(totals.net())}, true, false, true}},
                           "Summary, continued"});
    blocks.push_back(Rule{});
    blocks.push_back(Heading{"Category by account"});
    appendGridTables(blocks, summary.matrix, kA4Landscape);
    blocks.push_back(Rule{});
    blocks.push_back(Heading{"Who you paid most"});
    Table merchants{{{"Merchant", 0}, {"Visits", 50, true}, {"Spent", 90, true}}, {}, "Who you paid most, continued"};
    for (const analysis::MerchantRank& m : summary.merchants)
        merchants.rows.push_back({{m.label, std::to_string(m.count), money(-m.total)}});
    blocks.push_back(std::move(merchants));
    blocks.push_back(Rule{});
    blocks.push_back(Heading{"Month by month"});
    Table months{{{"Month", 0}, {"Money in", 90, true}, {"Money out", 90, true}, {"Net", 90, true}}, {},
                 "Month by month, continued"};
    for (const analysis::MonthFigures& m : summary.months)
        months.rows.push_back({{m.label, money(m.flow.in), money(-m.flow.out), money(m.flow.net())}});
    blocks.push_back(std::move(months));
    // Here the plural forms carry the full stop.
    std::string footnote = plural(totals.count, " transaction.", " transactions.");
    // The moved count is added only when positive.
    if (summary.moved > 0)
        footnote += " " + std::to_string(summary.moved) + " moved between your own accounts and are not counted.";
    return blockPdf(blocks, head, kA4Landscape, footnote + exportedOn(head.exportDate));
}

}  // namespace oxbel::exporting
