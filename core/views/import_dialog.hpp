#pragma once
// What the import dialog shows of a statement: the choices of the column selects and the preview
// box, as texts ready to draw.
//
// Invariants:
// - The preview box describes exactly the rows the import would add (it is built from the same
//   `Preview`), so the figures the user confirms are the figures that land.
// - Money is summed in whole cents before it is written; dates in the box are day first
//   (DD/MM/YYYY) whatever the user's display format, as bank statements print them.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/csv/reader.hpp"
#include "core/import/detection.hpp"
#include "core/import/statement_file.hpp"
#include "core/import/statement_import.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct ColumnChoice {
    int value = -1;  // the column index, -1 for "None"
    std::string label;
};

// "None", then every column up to `width` as "1. Date", or "Column 1" when its header is empty.
std::vector<ColumnChoice> columnChoices(const csv::Row& header, std::size_t width);

// The widest row among the first rows, which bounds the columns a select offers.
std::size_t columnCount(const csv::Rows& rows);

struct PreviewLine {
    std::string date;  // DD/MM/YYYY
    std::string description;
    std::string amount;  // "+12.50" or "-12.50"
    bool moneyIn = false;
};

struct PreviewView {
    std::size_t fresh = 0;
    std::size_t duplicates = 0;
    std::size_t unreadable = 0;
    std::string dateRange;  // "01/03/2025 to 31/03/2025", "" when nothing is fresh
    std::string in;         // the In total, "1,234.50"
    std::string out;
    std::vector<PreviewLine> first;  // up to 4 fresh rows
    std::string action;              // "Import 3", or "Import" when nothing can be imported
};

PreviewView previewView(const import::Preview& preview);

// What the dialog says of a statement read whole: "3 of these did not say whether money went in or
// out, …" when directions were guessed (none otherwise), and whether the rows read add up to the
// change between the balances the statement printed, naming the gap when they do not.
std::optional<std::string> guessedNote(std::size_t guessed);
std::string balanceCheckText(const import::BalanceCheck& check);
// "Reading page 3 of 40…", or "Reading the statement…" before the pages are counted.
std::string readingLabel(int page, int pages);

// The dialog's answers as the page reads them (ui/src/viewmodels.ts): `ImportFile` for a backup,
// a CSV statement (its detection, the column choices up to `width`, the accounts and profiles it
// may go into), a statement read whole (its format, the accounts and profiles), or a PDF still
// being read (the page reached); `ImportPreview` with the new account's name problem and the read report of a
// statement read whole; and `ImportDone`.
json::Value importBackupJson();
json::Value importCsvJson(const import::Detection& detection, std::size_t width, const ledger::LedgerData& ledger);
json::Value importReadingJson(int page, int pages);
json::Value importStatementJson(import::StatementFormat format, const ledger::LedgerData& ledger);
json::Value importPreviewJson(const import::Preview& preview, const std::optional<std::string>& accountProblem,
                              const std::optional<import::ReadReport>& report = std::nullopt);
json::Value importDoneJson(const import::ImportOutcome& outcome);

}  // namespace oxbel::views
