/*
 * Writes the three reports as CSV text. Each function starts from the title block of the
 * DocumentHead and appends rows of cells built from the category report or year summary it is
 * given. The rows then go to csv::fileText. Money travels as integer cents and becomes dollars
 * only when a cell is written, and outgoing totals are negated so they show negative. The category
 * grid layout is shared by the category-by-account file and the year summary, so both print the
 * same table.
 */
#include <string>
#include <vector>

#include "core/csv/cells.hpp"
#include "core/exporting/export_money.hpp"
#include "core/exporting/report_documents.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/types.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::exporting {

namespace {

using csv::ValueRow;
using Rows = std::vector<ValueRow>;

// Every money cell in this file goes through here, converting cents to dollars before csvMoney
// formats them; the one exception is signedOrPlain's fallback.
std::string cents(std::int64_t value) { return csvMoney(money::centsToDollars(value)); }

// The title, then one single-cell row per heading line, then an empty row that separates the block
// from the first table.
Rows titleBlock(const DocumentHead& head) {
    Rows rows{{head.title}};
    for (const std::string& line : head.headingLines) rows.push_back({line});
    rows.push_back({});
    return rows;
}

// A non-zero signed value is used as is; at zero it falls back to the transaction's own amount, so
// the row still shows a figure.
std::string signedOrPlain(const ledger::Transaction& tx) {
    const std::int64_t signedCents = analysis::signedCentsOf(tx);
    return signedCents != 0 ? cents(signedCents) : csvMoney(tx.amount);
}

// The header is Category, one column per entry of grid.accounts in order, then Total; each row's
// cells are read in that same order, so they line up with it.
void appendGrid(Rows& rows, const analysis::CategoryGrid& grid) {
    ValueRow header{"Category"};
    for (const std::string& account : grid.accounts) header.emplace_back(account);
    header.emplace_back("Total");
    rows.push_back(std::move(header));
    for (const analysis::GridRow& row : grid.rows) {
        ValueRow line{row.category};
        // An absent cell is written empty rather than as 0, which keeps it apart from a category
        // whose sum happens to be zero.
        for (const auto& cell : row.cells) line.emplace_back(cell ? cents(*cell) : std::string());
        line.emplace_back(cents(row.total));
        rows.push_back(std::move(line));
    }
    // The totals row walks grid.accountTotals in order, matching the header's account columns.
    ValueRow totals{"Total"};
    for (std::int64_t total : grid.accountTotals) totals.emplace_back(cents(total));
    totals.emplace_back(cents(grid.total));
    rows.push_back(std::move(totals));
}

}  // namespace

// Non-transfers show their own account. A transfer with an empty fromAccount and a toAccount of
// "Savings" gives "? to Savings".
std::string movedAccounts(const ledger::Transaction& tx) {
    if (tx.type != ledger::kTransfer) return std::string(tx.account);
    auto side = [](std::string_view name) { return name.empty() ? std::string("?") : std::string(name); };
    return side(tx.fromAccount) + " to " + side(tx.toAccount);
}

// Every row has seven cells matching the header, and the first cell names the row kind, so the
// kinds can be filtered apart in a spreadsheet.
std::string byCategoryCsv(const analysis::CategoryReport& report, const DocumentHead& head) {
    Rows rows = titleBlock(head);
    rows.push_back({"Row", "Category", "Date", "Description", "Account", "Profile", "Amount"});
    for (const analysis::ReportSection& section : report.sections) {
        const std::string& c = section.category;
        rows.push_back({"Category", c, "", "", "", "", ""});
        for (const analysis::ReportRow tx : section.rows)
            rows.push_back({"Transaction", c, tx->date, tx->description, tx->account, ledger::profileOf(*tx),
                            cents(analysis::signedCentsOf(*tx))});
        // The Money in and Money out subtotals appear only when the section has both; a one-way
        // section shows just its total line.
        if (section.flow.in > 0 && section.flow.out > 0) {
            rows.push_back({"Subtotal", c, "", "Money in", "", "", cents(section.flow.in)});
            // flow.out is negated so money out reads negative.
            rows.push_back({"Subtotal", c, "", "Money out", "", "", cents(-section.flow.out)});
        }
        rows.push_back({"Subtotal", c, "", "Total " + c, "", "", cents(section.flow.net())});
        rows.push_back({});
    }
    rows.push_back({"Total", "", "", "Money in", "", "", cents(report.totals.in)});
    rows.push_back({"Total", "", "", "Money out", "", "", cents(-report.totals.out)});
    rows.push_back({"Total", "", "", "Net", "", "", cents(report.totals.net())});
    // Moved rows come after the grand totals and get no total of their own; their category comes
    // from reportCategory and their accounts from movedAccounts.
    if (!report.moved.empty()) {
        rows.push_back({});
        rows.push_back({"Not counted", "Moved between your own accounts", "",
                        "Listed so nothing is missing. Not in any total.", "", "", ""});
        for (const analysis::ReportRow tx : report.moved)
            rows.push_back({"Not counted", analysis::reportCategory(*tx), tx->date, tx->description, movedAccounts(*tx),
                            ledger::profileOf(*tx), signedOrPlain(*tx)});
    }
    return csv::fileText(rows);
}

std::string categoryByAccountCsv(const analysis::CategoryReport& report, const DocumentHead& head) {
    Rows rows = titleBlock(head);
    appendGrid(rows, analysis::buildCategoryGrid(report));
    return csv::fileText(rows);
}

// Sections follow a fixed order, separated by empty rows: the summary figures, the category grid,
// the merchant ranking, then month by month.
std::string yearSummaryCsv(const analysis::YearSummary& summary, const DocumentHead& head) {
    Rows rows = titleBlock(head);
    const analysis::Flow& totals = summary.report.totals;
    rows.push_back({"Summary", ""});
    rows.push_back({"Money in", cents(totals.in)});
    rows.push_back({"Money out", cents(-totals.out)});
    rows.push_back({"Spent", cents(-summary.report.spent)});
    rows.push_back({"Net", cents(totals.net())});
    // The count is stored as a number cell (a double) rather than as text, as is each merchant's
    // visit count below.
    rows.push_back({"Transactions", static_cast<double>(totals.count)});
    rows.push_back({});
    rows.push_back({"Category by account"});
    appendGrid(rows, summary.matrix);
    rows.push_back({});
    rows.push_back({"Who you paid most"});
    rows.push_back({"Merchant", "Visits", "Spent"});
    // The merchant total is negated before writing, the same treatment the outgoing figures get
    // elsewhere in this file.
    for (const analysis::MerchantRank& m : summary.merchants)
        rows.push_back({m.label, static_cast<double>(m.count), cents(-m.total)});
    rows.push_back({});
    rows.push_back({"Month by month"});
    rows.push_back({"Month", "Money in", "Money out", "Net"});
    for (const analysis::MonthFigures& m : summary.months)
        rows.push_back({m.label, cents(m.flow.in), cents(-m.flow.out), cents(m.flow.net())});
    return csv::fileText(rows);
}

}  // namespace oxbel::exporting
