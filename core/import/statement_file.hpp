#pragma once
// A statement file from its bytes to the rows it adds, as every front end imports it: the import
// dialog (which lets the user map columns and pick the target) and the headless `import` (which
// takes what detection found and names the account).
//
// Invariants:
// - A file is read and detected once; previews and the import run on what was read.
// - A file's kind is told by its content (sniffStatementFormat), never by its name. CSV rows are
//   mapped by the user; OFX, QFX, QIF and PDF statements are read whole by their own reader, and a
//   PDF through the host's PDF library (host/pdf_text.hpp: readPdfStatement).
// - The rows go under one of the ledger's profiles and into an account a statement may go into
//   (importTargets), or into a new account whose name passes the account-name check.
// - What the preview counts is what the import adds (both go through previewCsv).
// - A file larger than kMaxStatementBytes is refused before it is read (statementSizeProblem).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/csv/reader.hpp"
#include "core/import/detection.hpp"
#include "core/import/pdf_statement.hpp"
#include "core/import/statement_format.hpp"
#include "core/import/row_reader.hpp"
#include "core/import/statement_import.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::import {

// The largest file read as a statement. A bank statement of 100,000 rows is about 10 MB, so a
// larger file is damaged or not a statement at all; and a file is held in memory several times
// over while it is read (its bytes, the page's base64 of them, the rows), so an unbounded one could
// exhaust the memory of the device.
inline constexpr std::uint64_t kMaxStatementBytes = std::uint64_t{64} << 20;

// Why a file of `bytes` bytes is not read as a statement; none when it is small enough. Front ends
// ask before reading the file.
std::optional<std::string> statementSizeProblem(std::uint64_t bytes);

// The rows of a CSV file, or why there are none: the file could not be read (`bytes`' error) or
// its text is not CSV.
Result<csv::Rows> readCsvFile(const Result<std::string>& bytes);

// The format's name, as an imported row's `importedFrom`: "csv", "pdf", "ofx" (QFX too), "qif".
std::string_view formatName(StatementFormat format);

// A statement file read: a CSV's rows and what detection found in them, a PDF's statement, or an
// OFX or QIF file's text (read again into each target the user picks; it was read once already).
struct StatementFile {
    StatementFormat format = StatementFormat::Csv;
    csv::Rows rows;
    Detection detection;
    PdfStatement pdf;
    std::string text;
};

// The CSV, OFX, QFX or QIF statement in a file's bytes; a failure when the file cannot be read or
// holds no rows. Roles detection could not find in a CSV are in `detection.missing`, for the user
// to map. A PDF's bytes go to the host's readPdfStatement instead.
Result<StatementFile> readStatementFile(const Result<std::string>& bytes);

// The PDF statement read; a failure (kPdfNoRows) when no row could be made of it.
Result<StatementFile> pdfStatementFile(PdfStatement statement);

// What a statement read whole says of its reading (none for CSV, whose rows the user maps): rows
// read, rows skipped, directions guessed from words, and the balances it printed (a PDF's).
struct ReadReport {
    std::size_t read = 0;
    std::size_t skipped = 0;
    std::size_t guessed = 0;
    std::optional<BalanceCheck> balances;
};
std::optional<ReadReport> readReport(const StatementFile& file, const Preview& preview);

// What the user chose for a statement: whether its first row is a header, which column plays which
// role, and where its rows go (into `newAccountName` when set, under the reserved id in `target`).
struct StatementChoice {
    bool hasHeader = false;
    ColumnMap columns;
    Target target;
    std::optional<std::string> newAccountName;
};

// The profile a statement's rows go under unless the user picks another: the first profile.
std::string defaultProfile(const json::Value& settings);

// Why rows cannot go under `profile`; none when it is one of the ledger's profiles.
std::optional<std::string> profileProblem(const ledger::LedgerData& ledger, std::string_view profile);

// An account a headless import names: held, or to be made under `newId`.
struct NamedAccount {
    std::string id;
    std::optional<std::string> newName;  // set when the account is to be made
};

// The account called `name` (ignoring case) when it may take a statement, else a new account of
// that name; a failure when the named account is not an everyday account or the new name is
// refused. Calls `newId` only for a new account.
Result<NamedAccount> accountNamed(const std::vector<ledger::AccountPtr>& accounts, std::string_view name,
                                  const IdSource& newId);

// The choice detection makes: the file's header and columns (a CSV's), into `account`, under the
// default profile. The headless import's --columns gives `columns`, which then map the columns in
// detection's place; whether the first row is a header stays detection's call.
StatementChoice detectedChoice(const StatementFile& file, const ledger::LedgerData& ledger,
                               const NamedAccount& account, const std::optional<ColumnMap>& columns = std::nullopt);

// The preview of the file's rows as chosen, against the ledger.
Preview previewFile(const StatementFile& file, const StatementChoice& choice, const ledger::LedgerData& ledger);

// The ledger with the preview's fresh rows of a `format` statement added as chosen, in one change
// made at `importedAt` (an ISO time; see importStatement).
Result<ImportOutcome> importPreviewed(const ledger::LedgerPtr& ledger, Preview preview, StatementFormat format,
                                      const StatementChoice& choice, const IdSource& nextId,
                                      std::string_view importedAt);

}  // namespace oxbel::import
