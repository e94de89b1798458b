// The import dialog's and the transfer review's commands: parse, ask the core, answer what the
// page draws. The chosen file is read once (import_open) and kept until the dialog closes, so
// mapping a column or choosing an account never sends the file again. A PDF is read on a worker
// (api/pdf_reading.hpp): import_open answers at once, the page asks import_progress until the
// statement is read, and closing the dialog stops the reading.

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "api/command_helpers.hpp"
#include "api/ledger_session.hpp"
#include "api/pdf_reading.hpp"
#include "core/import/statement_file.hpp"
#include "core/import/statement_import.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/document.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/pairing/transfer_pairing.hpp"
#include "core/pairing/transfer_review.hpp"
#include "core/text/base64.hpp"
#include "core/views/import_dialog.hpp"
#include "core/views/transfer_review.hpp"

namespace oxbel::api {

namespace {

// The file the open dialog read, and the id its new account would get; or the PDF being read.
struct ImportDialog {
    import::StatementFile file;
    std::size_t width = 0;
    std::string reservedId;
    std::unique_ptr<PdfReading> reading;
};

// A role's column: -1 (none, also when absent) or one of the file's columns.
Result<int> columnOf(const json::Value& columns, std::string_view role, std::size_t width) {
    if (columns[role].isNull()) return -1;
    auto column = wholeNumberArg(columns, role, -1, static_cast<long long>(width) - 1);
    if (!column) return Result<int>::failure(import::notAColumnProblem(role));
    return static_cast<int>(*column);
}

Result<import::ColumnMap> columnMapOf(const json::Value& args, const ImportDialog& dialog) {
    const json::Value& given = args["columns"];
    if (!given.isObject()) return Result<import::ColumnMap>::failure("missing argument: columns");
    import::ColumnMap map = dialog.file.detection.columns;  // balance and type stay as detected
    for (auto [role, slot] : {std::pair{"date", &map.date}, {"description", &map.description}, {"amount", &map.amount},
                              {"debit", &map.debit}, {"credit", &map.credit}}) {
        auto column = columnOf(given, role, dialog.width);
        if (!column) return Result<import::ColumnMap>::failure(column.error());
        *slot = *column;
    }
    return map;
}

// What the user chose in the dialog, checked against the file and the ledger.
Result<import::StatementChoice> choiceOf(const json::Value& args, const ImportDialog& dialog,
                                         const ledger::LedgerData& ledger) {
    using Choice = import::StatementChoice;
    Choice choice;
    if (dialog.file.format == import::StatementFormat::Csv) {
        auto hasHeader = boolArg(args, "hasHeader");
        if (!hasHeader) return Result<Choice>::failure(hasHeader.error());
        choice.hasHeader = *hasHeader;
        auto columns = columnMapOf(args, dialog);
        if (!columns) return Result<Choice>::failure(columns.error());
        choice.columns = *columns;
    }
    auto profile = textArg(args, "profile");
    if (!profile) return Result<Choice>::failure(profile.error());
    if (auto problem = import::profileProblem(ledger, *profile)) return Result<Choice>::failure(*problem);
    choice.target.profile = *profile;
    if (args["newAccountName"].isString()) {
        choice.newAccountName = args["newAccountName"].asString();
        choice.target.account = dialog.reservedId;
        return choice;
    }
    auto account = textArg(args, "account");
    if (!account) return Result<Choice>::failure(account.error());
    if (auto problem = import::targetAccountProblem(ledger::items(ledger.accounts), *account))
        return Result<Choice>::failure(*problem);
    choice.target.account = *account;
    return choice;
}

Result<ledger::LedgerPtr> openedWith(LedgerSession& services, const ImportDialog& dialog) {
    if (dialog.reservedId.empty()) return Result<ledger::LedgerPtr>::failure(std::string(import::kNoFileChosen));
    return loadedLedger(services.owner);
}

// {name, type}: the kind of the chosen file, from its name and media type.
Result<import::FileKind> fileKindArg(const json::Value& args) {
    auto name = textArg(args, "name");
    if (!name) return Result<import::FileKind>::failure(name.error());
    auto type = textArg(args, "type");
    if (!type) return Result<import::FileKind>::failure(type.error());
    return import::fileKindOf(*name, *type);
}

// {name, type, size}: asked before the page reads a chosen file. Answers why the file is not read
// (a statement too large to be one), or null; a backup is restored whatever its size.
Reply checkFile(LedgerSession&, ImportDialog&, const json::Value& args) {
    auto kind = fileKindArg(args);
    if (!kind) return Reply::failure(kind.error());
    auto size = numberArg(args, "size");
    if (!size) return Reply::failure(size.error());
    if (!(*size >= 0)) return Reply::failure("argument size must be a number of bytes");
    if (*kind == import::FileKind::Backup) return json::Value();
    // Range first: 2^53 bytes is past any file and still a whole number when made an integer.
    const auto problem = import::statementSizeProblem(static_cast<std::uint64_t>(std::min(*size, 0x1p53)));
    return problem ? json::Value(*problem) : json::Value();
}

// {name, type, bytes}: the file's name, its media type and its bytes in base64. Answers the
// detection, the column choices and the targets of a CSV; the format and targets of an OFX or QIF
// statement; that a PDF is being read; or a backup.
// A file that cannot be read fails with the message line's text.
Reply openFile(LedgerSession& services, ImportDialog& dialog, const json::Value& args) {
    auto kind = fileKindArg(args);
    if (!kind) return Reply::failure(kind.error());
    auto encoded = textArg(args, "bytes");
    if (!encoded) return Reply::failure(encoded.error());
    auto state = loadedLedger(services.owner);
    if (!state) return Reply::failure(state.error());
    dialog = ImportDialog{};
    if (*kind == import::FileKind::Backup) return views::importBackupJson();
    // The page asks import_check first; a payload too large is refused here too, before decoding.
    if (auto problem = import::statementSizeProblem(text::decodedLength(*encoded))) return Reply::failure(*problem);
    Result<std::string> bytes = text::decodeBase64(*encoded);
    if (bytes && import::sniffStatementFormat(*bytes) == import::StatementFormat::Pdf) {
        dialog.reading = std::make_unique<PdfReading>(std::move(bytes).value(), services.clock.today());
        return views::importReadingJson(0, 0);
    }
    auto file = import::readStatementFile(bytes);
    if (!file) return Reply::failure(file.error());
    dialog.file = std::move(*file);
    dialog.width = views::columnCount(dialog.file.rows);
    dialog.reservedId = services.newId();
    if (dialog.file.format != import::StatementFormat::Csv) return views::importStatementJson(dialog.file.format, **state);
    return views::importCsvJson(dialog.file.detection, dialog.width, **state);
}

// How far the PDF being read has got; once read, the targets it may go into (as import_open
// answers a CSV's), or the reason it could not be read.
Reply progress(LedgerSession& services, ImportDialog& dialog, const json::Value&) {
    if (!dialog.reading) return Reply::failure(std::string(import::kNoFileChosen));
    std::optional<Result<import::StatementFile>> read = dialog.reading->finished();
    if (!read) {
        const PdfReading::Reached reached = dialog.reading->reached();
        return views::importReadingJson(reached.page, reached.pages);
    }
    dialog = ImportDialog{};
    if (!*read) return Reply::failure(read->error());
    auto state = loadedLedger(services.owner);
    if (!state) return Reply::failure(state.error());
    dialog.file = std::move(*read).value();
    dialog.reservedId = services.newId();
    return views::importStatementJson(dialog.file.format, **state);
}

// {hasHeader, columns (a CSV's), account | newAccountName, profile}: the preview box, the new
// account's name problem and, for a statement read whole, its read report.
Reply preview(LedgerSession& services, ImportDialog& dialog, const json::Value& args) {
    auto state = openedWith(services, dialog);
    if (!state) return Reply::failure(state.error());
    auto choice = choiceOf(args, dialog, **state);
    if (!choice) return Reply::failure(choice.error());
    const import::Preview p = import::previewFile(dialog.file, *choice, **state);
    std::optional<std::string> problem;
    if (choice->newAccountName)
        problem = import::newAccountProblem(*choice->newAccountName, ledger::items((*state)->accounts));
    return views::importPreviewJson(p, problem, import::readReport(dialog.file, p));
}

// As import_preview; adds the rows in one undoable step and answers the toast, the new ids and
// whether the transfer review has pairs to offer for them.
Reply confirm(LedgerSession& services, ImportDialog& dialog, const json::Value& args) {
    auto state = openedWith(services, dialog);
    if (!state) return Reply::failure(state.error());
    auto choice = choiceOf(args, dialog, **state);
    if (!choice) return Reply::failure(choice.error());
    import::Preview p = import::previewFile(dialog.file, *choice, **state);
    const LedgerSession::Moment moment = services.oneMoment();
    auto outcome = import::importPreviewed(*state, std::move(p), dialog.file.format, *choice, moment.nextId, moment.at);
    if (!outcome) return Reply::failure(outcome.error());
    services.applyUndoable(owner::importStep(outcome->newIds.size()), [&](const ledger::LedgerPtr&) { return outcome->ledger; });
    dialog = ImportDialog{};
    return views::importDoneJson(*outcome);
}

Reply closeFile(LedgerSession&, ImportDialog& dialog, const json::Value&) {
    dialog = ImportDialog{};
    return json::Value();
}

// {window, includeTyped, newIds?}
Result<pairing::ReviewOptions> reviewOptionsOf(const json::Value& args) {
    auto window = wholeNumberArg(args, "window", 0, 366);
    if (!window || !pairing::isReviewWindow(static_cast<int>(*window)))
        return Result<pairing::ReviewOptions>::failure(std::string(pairing::kNotAReviewWindow));
    auto includeTyped = boolArg(args, "includeTyped");
    if (!includeTyped) return Result<pairing::ReviewOptions>::failure(includeTyped.error());
    pairing::ReviewOptions options{static_cast<int>(*window), *includeTyped, {}};
    const json::Value& ids = args["newIds"];
    if (!ids.isNull() && !ids.isArray())
        return Result<pairing::ReviewOptions>::failure("argument newIds must be a list of ids");
    if (ids.isArray())
        for (const json::Value& id : ids.asArray()) {
            if (!id.isString()) return Result<pairing::ReviewOptions>::failure("argument newIds must be a list of ids");
            options.newIds.emplace(id.asString());
        }
    return options;
}

// The candidates for the window and the box, each with its two lines; when none, how many the
// box would bring in.
Reply transferReview(LedgerSession& services, ImportDialog&, const json::Value& args) {
    auto options = reviewOptionsOf(args);
    if (!options) return Reply::failure(options.error());
    auto state = loadedLedger(services.owner);
    if (!state) return Reply::failure(state.error());
    return views::transferReviewJson(**state, *options, userDateFormat(services.preferences));
}

// {pairs: [{out, in}]}: the selected pairs linked in one undoable step; answers the toast.
Reply transferLink(LedgerSession& services, ImportDialog&, const json::Value& args) {
    const json::Value& pairs = args["pairs"];
    if (!pairs.isArray()) return Reply::failure("missing argument: pairs");
    auto state = loadedLedger(services.owner);
    if (!state) return Reply::failure(state.error());
    const auto& transactions = ledger::items((*state)->transactions);
    std::unordered_map<std::string_view, ledger::TxPtr> index;
    for (const ledger::TxPtr& tx : transactions) index.emplace(tx->id, tx);
    auto byId = [&](const json::Value& id) -> ledger::TxPtr {
        if (!id.isString()) return nullptr;
        auto it = index.find(id.asString());
        return it == index.end() ? nullptr : it->second;
    };
    std::vector<pairing::Candidate> chosen;
    for (const json::Value& pair : pairs.asArray()) {
        ledger::TxPtr out = byId(pair["out"]);
        ledger::TxPtr in = byId(pair["in"]);
        if (!out || !in) return Reply::failure(std::string(ledger::kNoSuchTransaction));
        chosen.push_back({out, in, 0});
    }
    if (chosen.empty()) return json::Value();
    auto linked = pairing::linkChosen(*state, chosen);
    if (!linked) return Reply::failure(linked.error());
    services.applyUndoable(owner::linkTransfersStep(linked->pairs), [&](const ledger::LedgerPtr&) { return linked->ledger; });
    return json::Value(pairing::linkToast(linked->pairs));
}

constexpr std::array<std::pair<std::string_view, SessionCommand<ImportDialog>>, 8> kCommands{{
    {"import_check", checkFile},
    {"import_open", openFile},
    {"import_progress", progress},
    {"import_preview", preview},
    {"import_confirm", confirm},
    {"import_close", closeFile},
    {"transfer_review", transferReview},
    {"transfer_link", transferLink},
}};

}  // namespace

void addImportCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
