/*
 * Takes a statement from its bytes to the rows it adds. readStatementFile sniffs the content: an
 * OFX or QIF file is read once with an empty target only to see whether it can be read, and its
 * text is kept; every other case goes through the CSV reader and column detection. A PDF arrives
 * already parsed through pdfStatementFile. previewFile then reads the file into the chosen target
 * according to its format, and importPreviewed hands that preview to importStatement, labelled
 * with formatName. The profile and account helpers check where the rows may go.
 */
#include "core/import/statement_file.hpp"

#include <algorithm>

#include "core/import/ofx_reader.hpp"
#include "core/import/qif_reader.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/text/text.hpp"

namespace oxbel::import {

std::optional<std::string> statementSizeProblem(std::uint64_t bytes) {
    // A file of exactly kMaxStatementBytes is accepted; shifting right by 20 turns the limit into
    // whole MB, 64 here.
    if (bytes <= kMaxStatementBytes) return std::nullopt;
    return "That file is larger than " + std::to_string(kMaxStatementBytes >> 20) +
           " MB, too large for a bank statement.";
}

Result<csv::Rows> readCsvFile(const Result<std::string>& bytes) {
    if (!bytes) return Result<csv::Rows>::failure("Could not read that file: " + bytes.error());
    return csv::readRows(*bytes);
}

std::string_view formatName(StatementFormat format) {
    switch (format) {
        case StatementFormat::Pdf: return "pdf";
        case StatementFormat::Ofx: return "ofx";
        case StatementFormat::Qif: return "qif";
        // Csv breaks out of the switch so that it, and any value the switch does not list, falls
        // to the return of "csv".
        case StatementFormat::Csv: break;
    }
    return "csv";
}

namespace {

// An OFX or QIF file's statement with its rows going to `target`.
Result<ReadStatement> readWhole(const StatementFile& file, const Target& target,
                                const categorise::MerchantDecisions& decisions) {
    // Every format other than Ofx is read as QIF; callers reach this only with Ofx or Qif.
    return file.format == StatementFormat::Ofx ? readOfxStatement(file.text, target, decisions)
                                               : readQifStatement(file.text, target, decisions);
}

}  // namespace

Result<StatementFile> readStatementFile(const Result<std::string>& bytes) {
    using R = Result<StatementFile>;
    // Unreadable bytes, and any format besides OFX and QIF, go on to the CSV path, where
    // readCsvFile reports a read error.
    if (bytes) {
        const StatementFormat format = sniffStatementFormat(*bytes);
        if (format == StatementFormat::Ofx || format == StatementFormat::Qif) {
            StatementFile file{format, {}, {}, {}, *bytes};
            // A trial read under an empty target, with decisions built from null settings, made
            // only to refuse an unreadable file early; its rows are thrown away and read again in
            // previewFile.
            const Result<ReadStatement> read = readWhole(file, {}, categorise::MerchantDecisions(json::Value()));
            if (!read) return R::failure(read.error());
            return file;
        }
    }
    Result<csv::Rows> rows = readCsvFile(bytes);
    if (!rows) return R::failure(rows.error());
    Result<Detection> detection = detectStatement(*rows);
    if (!detection) return R::failure(detection.error());
    return StatementFile{StatementFormat::Csv, std::move(*rows), std::move(*detection), {}, {}};
}

Result<StatementFile> pdfStatementFile(PdfStatement statement) {
    // A statement with no rows is refused even when it has skipped lines.
    if (statement.rows.empty()) return Result<StatementFile>::failure(std::string(kPdfNoRows));
    return StatementFile{StatementFormat::Pdf, {}, {}, std::move(statement), {}};
}

std::optional<ReadReport> readReport(const StatementFile& file, const Preview& preview) {
    if (file.format == StatementFormat::Csv) return std::nullopt;
    // Rows read counts both fresh rows and duplicates; for OFX and QIF, `pdf` holds its defaults,
    // so guessed is 0 and there are no balances.
    return ReadReport{preview.fresh.size() + preview.duplicates, preview.unreadable, file.pdf.guessed,
                      file.pdf.balances};
}

std::string defaultProfile(const json::Value& settings) {
    const std::vector<ledger::Profile> profiles = ledger::profileList(settings);
    // With no profiles in the settings, Target's default profile is used.
    return profiles.empty() ? Target{}.profile : profiles.front().name;
}

std::optional<std::string> profileProblem(const ledger::LedgerData& ledger, std::string_view profile) {
    const std::vector<ledger::Profile> profiles = ledger::profileList(ledger.settings);
    // The profile must match a listed name exactly, compared with ==.
    if (std::any_of(profiles.begin(), profiles.end(), [&](const ledger::Profile& p) { return p.name == profile; }))
        return std::nullopt;
    return "Choose a profile from the list.";
}

Result<NamedAccount> accountNamed(const std::vector<ledger::AccountPtr>& accounts, std::string_view name,
                                  const IdSource& newId) {
    using R = Result<NamedAccount>;
    // The first account whose name matches under sameName is the one taken.
    auto named = std::find_if(accounts.begin(), accounts.end(),
                              [&](const ledger::AccountPtr& a) { return text::sameName(a->name, name); });
    if (named == accounts.end()) {
        // newId is called only once the new name has passed the check against the existing
        // accounts.
        if (auto problem = ledger::validateAccountName(name, accounts)) return R::failure(*problem);
        return NamedAccount{newId(), std::string(name)};
    }
    // An existing account that cannot take a statement is refused by name instead of a new one
    // being made beside it.
    if (targetAccountProblem(accounts, (*named)->id))
        return R::failure("\"" + (*named)->name + "\" is not an everyday account; statements go into everyday accounts");
    return NamedAccount{(*named)->id, std::nullopt};
}

StatementChoice detectedChoice(const StatementFile& file, const ledger::LedgerData& ledger,
                               const NamedAccount& account, const std::optional<ColumnMap>& columns) {
    // Given columns replace detection's mapping, but whether there is a header is always
    // detection's; for files that are not CSV, detection is left at its defaults.
    return {file.detection.hasHeader, columns.value_or(file.detection.columns),
            Target{account.id, defaultProfile(ledger.settings)}, account.newName};
}

Preview previewFile(const StatementFile& file, const StatementChoice& choice, const ledger::LedgerData& ledger) {
    if (file.format == StatementFormat::Csv)
        return previewCsv(file.rows, choice.hasHeader, choice.columns, choice.target, ledger);
    const categorise::MerchantDecisions decisions(ledger.settings["merchantCategories"]);
    if (file.format == StatementFormat::Pdf)
        return previewRows(pdfStatementRows(file.pdf, choice.target, decisions), ledger);
    // OFX and QIF are read again into the chosen target; should that fail, the preview is empty.
    Result<ReadStatement> read = readWhole(file, choice.target, decisions);
    return previewRows(read ? std::move(read.value().rows) : StatementRows{}, ledger);
}

Result<ImportOutcome> importPreviewed(const ledger::LedgerPtr& ledger, Preview preview, StatementFormat format,
                                      const StatementChoice& choice, const IdSource& nextId,
                                      std::string_view importedAt) {
    return importStatement(ledger, std::move(preview),
                           {formatName(format), choice.target.account, choice.newAccountName, importedAt}, nextId);
}

}  // namespace oxbel::import
