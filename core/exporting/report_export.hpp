#pragma once
// One export of a report, from the ledger to the finished file: the rows the user chose, in the
// display copy, built as a spreadsheet or a PDF with its title block, named and labelled.
//
// Invariants:
// - The export dialog and the headless `oxbel export` both go through here, so a file saved from
//   either is the same file.
// - Dates are read strictly day first; the first problem found is the one reported, and nothing
//   is built while there is one.
// - Accounts are chosen by id; rows and headings show display names.
// - `today` is an argument: it is the export date and the end of "All time".

#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::exporting {

// The span as typed (DD/MM/YYYY) read into YYYY-MM-DD, or the dialog's message.
struct ExportSpan {
    std::string from;
    std::string to;
};
Result<ExportSpan> readExportSpan(std::string_view fromText, std::string_view toText);

struct ExportSelection {
    std::string from;  // YYYY-MM-DD
    std::string to;
    std::optional<std::string> profile;
    std::optional<std::string> account;                  // an account id
    std::optional<std::vector<std::string>> categories;  // none: every category
};

// The start of "All time": the earliest transaction date, else today.
std::string allTimeStart(const ledger::LedgerData& ledger, std::string_view today);

// The orders reports follow: the category list's (built-ins without the deleted ones, then the
// user's own) and the accounts list's, by display name.
std::vector<std::string> reportCategoryOrder(const ledger::LedgerData& ledger);
std::vector<std::string> reportAccountOrder(const ledger::LedgerData& ledger);

// The selection's rows before the display copy (the dialog counts them per keystroke).
std::vector<ledger::TxPtr> selectedRows(const ledger::LedgerData& ledger, const ExportSelection& selection);

// "No transactions in FY 2024-25 with these filters." and its shorter forms.
std::string emptySelectionMessage(const ExportSelection& selection);

struct ExportFile {
    std::string content;
    std::string fileName;
    std::string label;  // "By category spreadsheet"
    std::size_t rows = 0;
};

// The file of `report` ("transactions", "categories", "matrix", "year") in `format` ("csv",
// "pdf"); the error is the dialog's build message.
Result<ExportFile> buildExport(const ledger::LedgerData& ledger, const ExportSelection& selection,
                               std::string_view report, std::string_view format, std::string_view today);

// The message a failure while building shows: "The by category could not be made. " + error.
std::string buildFailedMessage(std::string_view report, std::string_view error);
// The message a failed save shows after the build succeeded.
std::string saveFailedMessage(std::string_view error);

}  // namespace oxbel::exporting
