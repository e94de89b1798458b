/*
 * Turns an export selection into a finished file. selectedRows filters the ledger's transactions,
 * and buildExport turns them into the display copy and builds the heading with headOf.
 * buildContent then dispatches on the report id to the matching CSV or PDF writer. Category and
 * account orders come from the settings' category list and the accounts list, so every report lays
 * them out the same way. The other functions supply the dialog's date reading, the "All time"
 * start and the messages for empty selections and failures.
 */
#include "core/exporting/report_export.hpp"

#include "core/analysis/category_report.hpp"
#include "core/analysis/year_summary.hpp"
#include "core/dates/day_first.hpp"
#include "core/exporting/report_documents.hpp"
#include "core/exporting/report_kinds.hpp"
#include "core/exporting/transactions_export.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/periods/periods.hpp"
#include "core/text/text.hpp"

namespace oxbel::exporting {

namespace {

// Up to three names are listed in full; more give the first two and a count. For example, five
// names give "Categories: A, B and 3 more", and an empty list gives "Categories: " with nothing
// after it.
std::string categoriesLine(const std::vector<std::string>& names) {
    std::string line = "Categories: ";
    if (names.size() <= 3) {
        for (std::size_t i = 0; i < names.size(); ++i) line += (i ? ", " : "") + names[i];
        return line;
    }
    return line + names[0] + ", " + names[1] + " and " + std::to_string(names.size() - 2) + " more";
}

// There are always three heading lines (date span, profile, account), plus a categories line only
// when categories were chosen; the account id is shown by its display name.
DocumentHead headOf(const ledger::LedgerData& ledger, const ExportSelection& selection, std::string_view title,
                    std::string_view today) {
    const ledger::Accounts& accounts = ledger::items(ledger.accounts);
    std::vector<std::string> lines{
        "From " + dates::formatDayFirstDate(selection.from) + " to " + dates::formatDayFirstDate(selection.to),
        "Profile: " + selection.profile.value_or("All profiles"),
        "Account: " + (selection.account ? ledger::displayName(accounts, *selection.account) : "All accounts")};
    if (selection.categories) lines.push_back(categoriesLine(*selection.categories));
    return {std::string(title), std::move(lines), std::string(today)};
}

// The transactions report skips the order lookups. Any id other than transactions, year or matrix
// falls through to the by-category report, so the id must be checked first, as buildExport does.
std::string buildContent(const ledger::LedgerData& ledger, const std::vector<ledger::TxPtr>& rows,
                         const DocumentHead& head, const ExportSelection& selection, std::string_view report,
                         bool pdf) {
    if (report == "transactions") return pdf ? transactionsPdf(rows, head) : transactionsCsv(rows);
    const std::vector<std::string> categories = reportCategoryOrder(ledger), accounts = reportAccountOrder(ledger);
    if (report == "year") {
        // When the settings hold a "merchants" entry it is passed on as aliases; otherwise an
        // empty json::Value is passed.
        const json::Value* aliases = ledger.settings.find("merchants");
        const analysis::YearSummary summary = analysis::buildYearSummary(
            rows, {selection.from, selection.to, categories, accounts, aliases ? *aliases : json::Value(), 10});
        return pdf ? yearSummaryPdf(summary, head) : yearSummaryCsv(summary, head);
    }
    const analysis::CategoryReport built = analysis::buildCategoryReport(rows, categories, accounts);
    if (report == "matrix") return pdf ? categoryByAccountPdf(built, head) : categoryByAccountCsv(built, head);
    return pdf ? byCategoryPdf(built, head) : byCategoryCsv(built, head);
}

}  // namespace

// Names only, in categoryList's order.
std::vector<std::string> reportCategoryOrder(const ledger::LedgerData& ledger) {
    std::vector<std::string> names;
    for (const ledger::Category& c : ledger::categoryList(ledger.settings)) names.push_back(c.name);
    return names;
}

// Display names, each resolved against the full accounts list, in list order.
std::vector<std::string> reportAccountOrder(const ledger::LedgerData& ledger) {
    const ledger::Accounts& accounts = ledger::items(ledger.accounts);
    std::vector<std::string> names;
    for (const ledger::AccountPtr& a : accounts) names.push_back(ledger::displayName(accounts, a->id));
    return names;
}

// The start date is checked first and its failure returned at once, so a bad start hides a bad
// end. Order is compared on the parsed YYYY-MM-DD strings, whose text order is date order; equal
// dates pass.
Result<ExportSpan> readExportSpan(std::string_view fromText, std::string_view toText) {
    const std::optional<std::string> from = dates::parseDayFirstDate(fromText);
    if (!from) return Result<ExportSpan>::failure("Enter the start date as dd/mm/yyyy.");
    const std::optional<std::string> to = dates::parseDayFirstDate(toText);
    if (!to) return Result<ExportSpan>::failure("Enter the end date as dd/mm/yyyy.");
    if (*to < *from) return Result<ExportSpan>::failure("The end date is before the start date.");
    return ExportSpan{*from, *to};
}

// Starts at today and lowers it to any earlier non-empty transaction date, compared as YYYY-MM-DD
// text. A ledger with no dated transactions gives today.
std::string allTimeStart(const ledger::LedgerData& ledger, std::string_view today) {
    std::string earliest(today);
    for (const ledger::TxPtr& tx : ledger::items(ledger.transactions))
        if (!tx->date.empty() && tx->date < earliest) earliest = std::string(tx->date);
    return earliest;
}

// Filters in two passes: dates, profile and account first, then categories alone. An absent
// category list means no category filter, while an empty one means none chosen and returns no
// rows.
std::vector<ledger::TxPtr> selectedRows(const ledger::LedgerData& ledger, const ExportSelection& selection) {
    analysis::ReportFilter filter{selection.from, selection.to, selection.profile, selection.account, {}};
    std::vector<ledger::TxPtr> rows = analysis::filterForReport(ledger::items(ledger.transactions), filter);
    if (!selection.categories) return rows;
    if (selection.categories->empty()) return {};
    return analysis::filterForReport(rows, {{}, {}, {}, {}, *selection.categories});
}

// The financial-year label is used when the range has one, else "that range". Any of profile,
// account or categories being set adds " with these filters".
std::string emptySelectionMessage(const ExportSelection& selection) {
    const std::string span =
        periods::financialYearLabelOfRange(selection.from, selection.to).value_or("that range");
    const bool filtered = selection.profile || selection.account || selection.categories;
    return "No transactions in " + span + (filtered ? " with these filters" : "") + ".";
}

// An unknown report, or any format other than csv and pdf (including the backup id), fails before
// any rows are read.
Result<ExportFile> buildExport(const ledger::LedgerData& ledger, const ExportSelection& selection,
                               std::string_view report, std::string_view format, std::string_view today) {
    const ReportKind* kind = findReportKind(report);
    const bool pdf = format == "pdf";
    if (!kind || (!pdf && format != "csv"))
        return Result<ExportFile>::failure(buildFailedMessage(report, "There is no such report or format."));
    const ledger::Accounts& accounts = ledger::items(ledger.accounts);
    // Rows are filtered first and only then turned into the display copy, so filters match account
    // ids while the output shows names.
    const std::vector<ledger::TxPtr> rows = ledger::displayCopy(selectedRows(ledger, selection), accounts);
    const DocumentHead head = headOf(ledger, selection, kind->label, today);
    // The account slot is left empty here and filled below with the display name, not the id; an
    // absent category list becomes an empty one and adds nothing to the name.
    FileNameParts parts{selection.from, selection.to, selection.profile, {}, kind->id,
                        selection.categories.value_or(std::vector<std::string>{})};
    if (selection.account) parts.account = ledger::displayName(accounts, *selection.account);
    // The row count returned is the number of selected rows handed to the writer.
    return ExportFile{buildContent(ledger, rows, head, selection, kind->id, pdf),
                      reportFileName(parts, pdf ? "pdf" : "csv"),
                      std::string(kind->label) + (pdf ? " PDF" : " spreadsheet"), rows.size()};
}

// An unknown id falls back to "export". The label is lower-cased, so "matrix" gives "The category
// by account could not be made. " followed by the error.
std::string buildFailedMessage(std::string_view report, std::string_view error) {
    const ReportKind* kind = findReportKind(report);
    const std::string label = text::lower(kind ? kind->label : std::string_view("export"));
    return "The " + label + " could not be made. " + std::string(error);
}

std::string saveFailedMessage(std::string_view error) {
    return "The file was made but could not be saved. " + std::string(error);
}

}  // namespace oxbel::exporting
