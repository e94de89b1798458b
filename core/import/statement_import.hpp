#pragma once
// One statement import, from the chosen file to the new rows in the ledger.
//
// Invariants:
// - The page sends the file's bytes and its name, never a path; everything here is a pure
//   function of those, the ledger and the inputs given (ids come from the caller).
// - What the preview shows is what the import adds: both run the same row reader and the same
//   duplicate count against the same ledger.
// - An import adds its rows in one change, in front of the existing transactions and in the
//   file's order, together with the new account when there is one; the caller takes the undo
//   snapshot before applying it. Its ids share one creation time (the caller reads the clock
//   once), so lists that break ties by creation time keep the file's order.
// - Imported expenses whose merchant the user has filed before take that category (the learned
//   pass always runs), so an import never undoes a decision.
// - Each added row is made once, with its id, its origin and, when the caller gives the time of
//   the import, that time as its `updatedAt`: a new record that brings its stamp is kept as it is
//   by change stamping, so an import of a million rows is not copied again to be stamped.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/csv/reader.hpp"
#include "core/import/detection.hpp"
#include "core/import/row_reader.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::import {

enum class FileKind { Statement, Backup };

// A name ending in ".json" or the type "application/json" is a backup; anything else a statement,
// whose kind its content tells (statement_file.hpp).
FileKind fileKindOf(std::string_view fileName, std::string_view mimeType);

// What the headless import says to a backup: backups are restored in the window.
inline constexpr std::string_view kBackupNotHeadless =
    "A backup is restored in the window (Settings, Import), not imported here.";
// What a preview or an import asked before any file was read answers.
inline constexpr std::string_view kNoFileChosen = "Choose a file first.";
// What an import whose rows the store refused says: the ledger is as it was.
inline constexpr std::string_view kNothingStored = "Nothing of it was stored.";

// The accounts a statement may go into: manual everyday accounts, in list order.
std::vector<ledger::AccountPtr> importTargets(const std::vector<ledger::AccountPtr>& accounts);

// Why a statement cannot go into the account `id`; none when it is one of the import targets.
std::optional<std::string> targetAccountProblem(const std::vector<ledger::AccountPtr>& accounts, std::string_view id);

// Why a column chosen for `role` ("date", "amount", ...) cannot be used: it is none of the
// file's columns.
std::string notAColumnProblem(std::string_view role);

// The message for a new account's name; none when it may be used, and none for an empty name
// (which simply leaves nothing to import).
std::optional<std::string> newAccountProblem(std::string_view name,
                                             const std::vector<ledger::AccountPtr>& accounts);

struct Preview {
    std::vector<ledger::TxPtr> fresh;  // the rows the import would add, without ids
    std::size_t duplicates = 0;
    std::vector<SkippedRow> skipped;
    std::size_t unreadable = 0;  // skipped rows
    std::int64_t inCents = 0;
    std::int64_t outCents = 0;
    std::string firstDate;  // "" when nothing is fresh
    std::string lastDate;
};

// The preview of rows already read (a CSV's, or those of a statement read whole).
Preview previewRows(StatementRows read, const ledger::LedgerData& ledger);

// The preview of a CSV file's rows as mapped; the data rows are all rows after the first when
// `hasHeader`, else all rows.
Preview previewCsv(const csv::Rows& rows, bool hasHeader, const ColumnMap& columns, const Target& target,
                   const ledger::LedgerData& ledger);

using IdSource = std::function<std::string()>;

struct ImportRequest {
    std::string_view source;                     // the statement's format: "csv", "pdf", "ofx", "qif"
    std::string accountId;                       // where the rows go (the reserved id when new)
    std::optional<std::string> newAccountName;  // set when importing into a new account
    std::string_view importedAt = {};            // the ISO time of the import, the rows' updatedAt
};

struct ImportOutcome {
    ledger::LedgerPtr ledger;
    std::string toast;
    std::vector<std::string> newIds;  // for the transfer review
    bool transfersFound = false;      // a transfer candidate involves a new row
};

// The ledger with the preview's fresh rows added; a failure when nothing can be imported or the
// new account's name is refused. The rows without a learned category are the preview's own
// members, under their new id; only a row the learned pass files is made a second time. A preview
// handed over (moved) is let go row by row as the new rows are made.
Result<ImportOutcome> importStatement(const ledger::LedgerPtr& ledger, Preview preview,
                                      const ImportRequest& request, const IdSource& nextId);

// "Imported 3 transactions", with " · skipped 2 already present" when there were duplicates.
std::string importToast(std::size_t imported, std::size_t duplicates);

}  // namespace oxbel::import
