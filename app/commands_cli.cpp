/*
 * Runs oxbel's headless commands: it parses the arguments against a table of command specs, loads
 * the ledger from the data directory, and hands the command to one runner. Control goes
 * runHeadless → parseHeadlessCommand (findCommand, option reading, then file-count, tax and export
 * checks) → data directory and period window → session load → runOnLedger. Runners that change the
 * ledger build a new ledger value and store it through apply on the session. Report runners only
 * read the session owner's state and print CSV. The exit status is 0 when done, 1 when something
 * could not be read or saved, and kUsageStatus for wrong arguments.
 */
#include "app/commands_cli.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <string_view>

#include "api/ledger_session.hpp"
#include "app/backup_cli.hpp"
#include "app/run.hpp"
#include "app/tax_cli.hpp"
#include "core/analysis/category_spending.hpp"
#include "core/analysis/flow_summary.hpp"
#include "core/categorise/merchant_filings.hpp"
#include "core/csv/cells.hpp"
#include "core/import/statement_file.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/document.hpp"
#include "core/money/rounding.hpp"
#include "core/pairing/balances.hpp"
#include "core/pairing/transfer_review.hpp"
#include "core/periods/periods.hpp"
#include "core/review/category_deck.hpp"
#include "core/tax/tax_reports.hpp"
#include "core/text/text.hpp"
#include "host/data_dir.hpp"
#include "host/files.hpp"
#include "host/pdf_text.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::app {

// Printed on standard output for --help, and on standard error after every usage error.
const char* const kHeadlessUsage =
    "Usage:\n"
    "  oxbel import [--data-dir DIR] --account NAME [--profile NAME] [--columns ROLES] FILE...\n"
    "  oxbel link-transfers [--data-dir DIR] [--days N]\n"
    "  oxbel categorise [--data-dir DIR] FILE\n"
    "  oxbel report categories [--data-dir DIR] [--period KEY]\n"
    "  oxbel report balances [--data-dir DIR]\n"
    "  oxbel report flows [--data-dir DIR] [--period KEY]\n"
    "  oxbel backup [--data-dir DIR] --out FILE\n"
    "  oxbel restore [--data-dir DIR] FILE\n"
    "  oxbel report tax [--data-dir DIR] --period fyYYYY [--month YYYY-MM] [--profile NAME]\n"
    "  oxbel tax-report REPORT [--data-dir DIR] --period fyYYYY [--format csv|html] --out FILE\n"
    "  oxbel export [--data-dir DIR] --report transactions|categories|matrix|year --format csv|pdf\n"
    "               [--period KEY | --from dd/mm/yyyy --to dd/mm/yyyy] --out FILE\n"
    "\n"
    "  import          read bank statements (CSV, PDF, OFX, QFX or QIF, told by their content)\n"
    "                  into the everyday account NAME, made when missing, leaving out rows the\n"
    "                  ledger already holds; --profile files them under one of your profiles\n"
    "                  (else the first)\n"
    "  ROLES           each CSV column's role in order, when the columns are not recognised:\n"
    "                  date, description, amount, debit, credit, balance, type, or skip to\n"
    "                  leave a column out; e.g. date,description,amount,balance\n"
    "  link-transfers  pair money leaving one of your accounts with the same amount arriving in\n"
    "                  another within N days (default 3) as transfers\n"
    "  categorise      file each merchant of FILE (lines merchant,category) under its category,\n"
    "                  and remember it for later imports\n"
    "  report          CSV on standard output: spending per category, every account's balance,\n"
    "                  or the money-flow summary\n"
    "  export          write a report to FILE as the export dialog saves it (all time when no\n"
    "                  span is given)\n"
    "  KEY             ytd, fytd, fy2024 (FY 2024-25), y2025, 2025-03, or all (the default)\n"
    "  backup          write the full backup (the file Settings exports) to FILE\n"
    "  restore         add what the backup FILE holds that the ledger does not; its settings\n"
    "                  replace these, and nothing is deleted\n"
    "  report tax      the tax estimate of a financial year as measure,amount (income is salary\n"
    "                  and business income; marginal_rate in percent)\n"
    "  tax-report      save a tax report as the tax screen does: individual, contractor, bas,\n"
    "                  breakdown, cgt, dividends or deductibles\n"
    "\n"
    "  A statement larger than 64 MB is refused unread.\n";

namespace {

using Kind = HeadlessCommand::Kind;
using ledger::LedgerPtr;

// Exit status for wrong arguments, kept apart from 1, which means a read or save failed.
constexpr int kUsageStatus = 2;
// Upper bound for --days, so "366" is accepted and "367" is refused.
constexpr int kMaxDays = 366;

// One row per command: the words that name it, the options it accepts beyond the shared ones, and
// the bounds on its positional arguments. parseHeadlessCommand checks every argument against this
// row.
struct CommandSpec {
    // Either one word, or two words split by a single blank; findCommand splits at that blank.
    std::string_view words;  // "import", "report flows"
    Kind kind;
    bool takesAccount;
    bool takesDays;
    bool takesPeriod;
    // Bounds on the positional arguments: for example, categorise takes exactly one file (1, 1),
    // and link-transfers takes none (0, 0).
    std::size_t minFiles;
    std::size_t maxFiles;
};

// Used as maxFiles when there is no limit, so the "unexpected argument" check can never fire for
// import.
constexpr std::size_t kAnyNumber = std::numeric_limits<std::size_t>::max();

// findCommand takes the first entry that matches. A two-word entry needs both words, so "report"
// alone matches nothing.
constexpr CommandSpec kCommands[] = {
    {"import", Kind::Import, true, false, false, 1, kAnyNumber},
    {"link-transfers", Kind::LinkTransfers, false, true, false, 0, 0},
    {"categorise", Kind::Categorise, false, false, false, 1, 1},
    {"report categories", Kind::CategoryReport, false, false, true, 0, 0},
    {"report balances", Kind::BalanceReport, false, false, false, 0, 0},
    {"report flows", Kind::FlowReport, false, false, true, 0, 0},
    {"backup", Kind::Backup, false, false, false, 0, 0},
    {"restore", Kind::Restore, false, false, false, 1, 1},
    {"report tax", Kind::TaxEstimate, false, false, true, 0, 0},
    {"tax-report", Kind::TaxFile, false, false, true, 1, 1},
    {"export", Kind::Export, false, false, true, 0, 0},
};

// Sets `used` to the number of words the command name took, so option parsing starts after them.
// For example, ["report", "flows", "--period", "ytd"] matches "report flows" with used = 2. It
// returns null when nothing matches, such as "report" with no second word, or with "taxes".
const CommandSpec* findCommand(const std::vector<std::string>& args, std::size_t& used) {
    for (const CommandSpec& spec : kCommands) {
        const std::size_t blank = spec.words.find(' ');
        if (blank == std::string_view::npos) {
            if (!args.empty() && args[0] == spec.words) return used = 1, &spec;
        } else if (args.size() >= 2 && args[0] == spec.words.substr(0, blank) &&
                   args[1] == spec.words.substr(blank + 1)) {
            return used = 2, &spec;
        }
    }
    return nullptr;
}

// Takes only a whole decimal number covering the whole text, from 0 to kMaxDays. "3" gives 3. "3x"
// fails because `end` stops before the x, "-1" fails the lower bound, "400" fails the upper bound,
// and "" fails to parse.
std::optional<int> dayWindow(const std::string& text) {
    int days = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (error != std::errc() || end != text.data() + text.size() || days < 0 || days > kMaxDays)
        return std::nullopt;
    return days;
}

// ---- Running a command on the ledger ----

using api::LedgerSession;

// Makes `next` the ledger; false when it changed something and could not be saved. After a failed
// save the session holds changes the store does not: the caller applies nothing more.
bool apply(LedgerSession& session, LedgerPtr next) {
    // The lambda ignores the session's current ledger and returns `next` in its place.
    return session.apply([&](const LedgerPtr&) { return next; });
}

// Both overloads print exactly two decimals with no grouping, as the reports require.
std::string amountText(std::int64_t cents) { return money::toFixed(money::centsToDollars(cents), 2); }
std::string amountText(double dollars) { return money::toFixed(dollars, 2); }

// The whole CSV text is built first by csv::rowsText and then written in one go; callers move
// their rows in.
void writeReport(std::ostream& out, std::vector<csv::ValueRow> rows) { out << csv::rowsText(rows); }

// Keeps the transactions whose date the filter accepts, in ledger order.
std::vector<ledger::TxPtr> inPeriod(const LedgerPtr& ledger, const periods::PeriodFilter& filter) {
    std::vector<ledger::TxPtr> rows;
    for (const ledger::TxPtr& tx : ledger::items(ledger->transactions))
        if (filter(tx->date)) rows.push_back(tx);
    return rows;
}

// ---- import ----

struct FileImport {
    // Fresh rows that were actually stored; stays 0 when nothing was fresh.
    std::size_t imported = 0;
    // Rows the preview found already in the ledger.
    std::size_t duplicates = 0;
    // Rows the preview could not read; reportUnreadable prints them on standard error.
    std::vector<import::SkippedRow> unreadable;
};

// Why the statement `file` is not read: too large to be one. None when its size cannot be told;
// reading it then says why.
std::optional<std::string> fileSizeProblem(const std::string& file) {
    // The error_code overload does not throw, so a missing or unreadable file falls through to
    // reading, which reports the reason.
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    return error ? std::nullopt : import::statementSizeProblem(bytes);
}

// The statement in a file's bytes, read as their content tells: CSV, OFX, QFX, QIF or PDF.
Result<import::StatementFile> readStatement(const Result<std::string>& bytes, std::string_view today) {
    // Only PDF goes through the host reader, which also needs today. Every other format, and a
    // failed read, goes to the core reader, which carries the read error on.
    if (bytes && import::sniffStatementFormat(*bytes) == import::StatementFormat::Pdf)
        return host::readPdfStatement(*bytes, today);
    return import::readStatementFile(bytes);
}

// The ledger with one statement's fresh rows added as `columns` map them, else as detection does,
// and what they were; a failure is the import dialog's message. The file's cells and the preview's
// rows end here, before the ledger is saved.
struct ReadImport {
    // The statement's counts, even when nothing was fresh.
    FileImport counts;
    // The ledger with the rows added; importFile stores it only when it is set.
    LedgerPtr ledger;  // null when nothing is fresh
};
// The order matters: a backup is refused before anything is read, the size is checked before the
// bytes are loaded, and missing column roles stop the file before any preview is made.
Result<ReadImport> readImport(LedgerSession& session, const std::string& file, const import::NamedAccount& account,
                              const HeadlessCommand& command) {
    const std::optional<import::ColumnMap>& columns = command.columns;
    using R = Result<ReadImport>;
    // A backup is refused by its kind alone, with the core's own message.
    if (import::fileKindOf(file, "") == import::FileKind::Backup)
        return R::failure(std::string(import::kBackupNotHeadless));
    if (auto problem = fileSizeProblem(file)) return R::failure(*problem);
    Result<import::StatementFile> statement = readStatement(host::readFile(file), session.clock.today());
    if (!statement) return R::failure(statement.error());
    // With no --columns, any role that detection could not find stops this file with the
    // command-line wording of the problem.
    if (!columns && !statement->detection.missing.empty())
        return R::failure(import::missingRolesCommandMessage(statement->detection));

    // One snapshot of the ledger; the choice, the preview and the import are all worked out
    // against it.
    const LedgerPtr ledger = session.owner.state();
    import::StatementChoice choice = import::detectedChoice(*statement, *ledger, account, columns);
    // --profile replaces the profile that detection chose; when it is empty, detection's choice
    // stands.
    if (!command.profile.empty()) choice.target.profile = command.profile;
    import::Preview preview = import::previewFile(*statement, choice, *ledger);
    // Swapping with an empty temporary frees the cells' memory now, which clear() need not do. The
    // statement's format is still read after this.
    csv::Rows().swap(statement.value().rows);  // read: the cells go before the rows are made again
    // The counts start with the preview's duplicates and skipped rows; imported stays 0 until
    // importPreviewed succeeds.
    ReadImport read{{0, preview.duplicates, preview.skipped}, nullptr};
    // Nothing fresh means no ledger and no save; the caller prints the file with "imported 0".
    if (preview.fresh.empty()) return read;
    // One moment supplies the id source and the timestamp for every row of this statement.
    const api::LedgerSession::Moment moment = session.oneMoment();
    Result<import::ImportOutcome> outcome =
        import::importPreviewed(ledger, std::move(preview), statement->format, choice, moment.nextId, moment.at);
    if (!outcome) return R::failure(outcome.error());
    // The imported count is the number of new ids the import handed out.
    read.counts.imported = outcome->newIds.size();
    read.ledger = std::move(outcome->ledger);
    return read;
}

// Reads one statement and stores its fresh rows; sets `saveFailed` when they could not be stored.
Result<FileImport> importFile(LedgerSession& session, const std::string& file, const import::NamedAccount& account,
                              const HeadlessCommand& command, bool& saveFailed) {
    // A read failure is passed on as it is, and saveFailed stays false, so the caller goes on to
    // the next file.
    Result<ReadImport> read = readImport(session, file, account, command);
    if (!read) return Result<FileImport>::failure(read.error());
    // When a save fails, the session holds changes the store does not. saveFailed tells runImport
    // to stop before it applies anything more.
    if (read->ledger && !apply(session, std::move(read->ledger))) {
        saveFailed = true;
        return Result<FileImport>::failure(std::string(import::kNothingStored));
    }
    return std::move(read->counts);
}

// Lists at most the first five rows, with their line and reason, and adds an ellipsis when there
// are more. For 7 rows it prints "left out 7 unreadable rows (line a: …, …, line e: …, …)".
void reportUnreadable(std::ostream& err, const std::string& file, const std::vector<import::SkippedRow>& rows) {
    if (rows.empty()) return;
    err << file << ": left out " << rows.size() << (rows.size() == 1 ? " unreadable row" : " unreadable rows");
    for (std::size_t i = 0; i < rows.size() && i < 5; ++i)
        err << (i == 0 ? " (line " : ", line ") << rows[i].line << ": " << rows[i].reason;
    err << (rows.size() > 5 ? ", …)\n" : ")\n");
}

// Resolves the account by name once, then imports the files in order. A file that cannot be read
// sets status 1 and the loop goes on; a failed save ends the command with 1 at once. Files already
// stored stay stored.
int runImport(LedgerSession& session, const HeadlessCommand& command, std::ostream& out, std::ostream& err) {
    Result<import::NamedAccount> account = import::accountNamed(
        ledger::items(session.owner.state()->accounts), command.account, [&] { return session.newId(); });
    if (!account) {
        err << "oxbel: " << account.error() << '\n';
        return 1;
    }
    import::NamedAccount into = *account;  // a new account is made by the first file with rows
    int status = 0;
    bool saveFailed = false;
    for (const std::string& file : command.files) {
        Result<FileImport> imported = importFile(session, file, into, command, saveFailed);
        if (!imported) {
            err << file << ": " << imported.error() << '\n';
            if (saveFailed) return 1;
            status = 1;
            continue;
        }
        // Reset after the first file that imports rows, so the "created account" line is printed
        // only once.
        if (imported->imported > 0 && into.newName) {
            out << "created account " << *into.newName << '\n';
            into.newName.reset();
        }
        out << file << ": imported " << imported->imported << ", skipped " << imported->duplicates
            << " already present\n";
        // Unreadable rows are reported on standard error, after the file's summary line on
        // standard output.
        reportUnreadable(err, file, imported->unreadable);
    }
    return status;
}

// ---- link-transfers ----

int runLinkTransfers(LedgerSession& session, const HeadlessCommand& command, std::ostream& out) {
    // Pairs across the whole ledger within command.days. The result is applied even when no pair
    // was found; only a failed save makes the exit status 1.
    const pairing::LinkedTransfers linked = pairing::linkAllTransfers(session.owner.state(), command.days);
    if (!apply(session, linked.ledger)) return 1;
    out << "linked " << linked.pairs << '\n';
    return 0;
}

// ---- categorise ----

// The key file's lines as filings under the categorising deck's choices.
Result<std::vector<categorise::Filing>> readFilings(const std::string& file, const json::Value& settings) {
    // The merchant key is read as CSV, and every category it names must be one of the categorising
    // deck's choices from the ledger's settings.
    Result<csv::Rows> rows = import::readCsvFile(host::readFile(file));
    if (!rows) return Result<std::vector<categorise::Filing>>::failure(rows.error());
    std::vector<std::string> names;
    for (const review::CategoryChoice& choice : review::categoryChoices(settings)) names.push_back(choice.name);
    return categorise::readFilings(*rows, categorise::CategoryNames(std::move(names)));
}

int runCategorise(LedgerSession& session, const HeadlessCommand& command, std::ostream& out, std::ostream& err) {
    const LedgerPtr ledger = session.owner.state();
    // files.front() exists because categorise's minFiles is 1.
    Result<std::vector<categorise::Filing>> filings = readFilings(command.files.front(), ledger->settings);
    if (!filings) {
        err << command.files.front() << ": " << filings.error() << '\n';
        return 1;
    }
    // All filings are applied as one new ledger, so a key that the readFilings step refused stores
    // nothing.
    const categorise::MerchantsFiled filed = categorise::fileMerchants(ledger, *filings);
    if (!apply(session, filed.ledger)) return 1;
    out << "categorised " << filed.rows << (filed.rows == 1 ? " transaction\n" : " transactions\n");
    return 0;
}

// ---- reports ----

int runCategoryReport(LedgerSession& session, const periods::PeriodFilter& filter, std::ostream& out) {
    // The header row comes first, then one row per category that the spending analysis returns for
    // the period.
    std::vector<csv::ValueRow> rows{{"category", "spent"}};
    for (const analysis::CategorySpending& c : analysis::spendingByCategory(inPeriod(session.owner.state(), filter)))
        rows.push_back({c.category, amountText(c.cents)});
    writeReport(out, std::move(rows));
    return 0;
}

int runBalanceReport(LedgerSession& session, std::ostream& out) {
    // This report takes no period (takesPeriod is false), so balances are current over every
    // transaction.
    const auto& accounts = ledger::items(session.owner.state()->accounts);
    const pairing::BalanceMap balances =
        pairing::currentBalances(accounts, ledger::items(session.owner.state()->transactions));
    std::vector<csv::ValueRow> rows{{"account", "balance"}};
    for (const ledger::AccountPtr& account : accounts)
        rows.push_back({ledger::displayName(accounts, account->id), amountText(balances.at(account->id))});
    writeReport(out, std::move(rows));
    return 0;
}

int runFlowReport(LedgerSession& session, const periods::PeriodFilter& filter, std::ostream& out) {
    const analysis::FlowSummary f = analysis::flowSummary(inPeriod(session.owner.state(), filter));
    std::vector<csv::ValueRow> rows{{"measure", "amount"}};
    // Nine measures in a fixed order, each printed with two decimals.
    for (auto [measure, amount] : std::initializer_list<std::pair<const char*, double>>{
             {"moneyIn", f.moneyIn}, {"moneyOut", f.moneyOut}, {"earnedIncome", f.earnedIncome},
             {"received", f.received}, {"sent", f.sent}, {"spent", f.spent}, {"invested", f.invested},
             {"saved", f.saved}, {"netCashFlow", f.netCashFlow}})
        rows.push_back({measure, amountText(amount)});
    writeReport(out, std::move(rows));
    return 0;
}

// Options accepted beyond the shared ones, by command kind. Backup's --out is accepted separately
// in parseHeadlessCommand, and export's options are read before this check.
bool isTaxOption(const CommandSpec& spec, std::string_view arg) {
    switch (spec.kind) {
        case Kind::Import: return arg == "--profile";
        case Kind::TaxEstimate: return arg == "--profile" || arg == "--month";
        case Kind::TaxFile: return arg == "--format" || arg == "--out";
        default: return false;
    }
}

// The tax commands name one financial year, and tax-report a report, a format and a file.
std::optional<std::string> taxCommandProblem(const HeadlessCommand& command) {
    // Commands other than the two tax commands pass unchecked.
    if (command.kind != Kind::TaxEstimate && command.kind != Kind::TaxFile) return std::nullopt;
    // Exactly "fy" followed by four digits: "fy2024" passes, while "fy24", "2024" and "FY2024"
    // fail.
    const bool fy = command.period.size() == 6 && command.period.starts_with("fy") &&
                    std::all_of(command.period.begin() + 2, command.period.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!fy) return "--period takes a financial year: fyYYYY";
    if (command.kind == Kind::TaxEstimate) return std::nullopt;
    // The first positional argument is the report id; it is present because tax-report's minFiles
    // is 1.
    if (!tax::isReportId(command.files.front())) return "unknown tax report: " + command.files.front();
    if (command.format != "csv" && command.format != "html") return "--format takes csv or html";
    if (command.out.empty()) return "tax-report needs --out FILE";
    return std::nullopt;
}

// Prints the problem, a blank line, then the usage, and answers kUsageStatus.
int usageError(std::ostream& err, const std::string& problem) {
    err << "oxbel: " << problem << "\n\n" << kHeadlessUsage;
    return kUsageStatus;
}

// The window of a report's period key ("all" or none for all time); none for a key that names no
// period.
std::optional<periods::PeriodFilter> reportWindow(const std::string& period, const std::string& today) {
    // An empty key or "all" gives the all-time filter. Any other key must have a range for today,
    // else the answer is none, which runHeadless reports as "unknown period".
    if (period.empty() || period == "all") return periods::periodFilter("", today);
    if (!periods::periodRange(period, today)) return std::nullopt;
    return periods::periodFilter(period, today);
}

// The filter is used only by the category and flow reports; the tax and export commands read
// command.period themselves.
int runOnLedger(LedgerSession& session, const HeadlessCommand& command, const periods::PeriodFilter& filter,
                std::ostream& out, std::ostream& err) {
    switch (command.kind) {
        case Kind::Import: return runImport(session, command, out, err);
        case Kind::LinkTransfers: return runLinkTransfers(session, command, out);
        case Kind::Categorise: return runCategorise(session, command, out, err);
        case Kind::CategoryReport: return runCategoryReport(session, filter, out);
        case Kind::BalanceReport: return runBalanceReport(session, out);
        case Kind::FlowReport: return runFlowReport(session, filter, out);
        case Kind::Backup: return runBackup(session, command.out, out, err);
        case Kind::Restore: return runRestore(session, command.files[0], out, err);
        case Kind::TaxEstimate: return runTaxEstimateReport(session, command, out, err);
        case Kind::TaxFile: return runTaxReportFile(session, command, out, err);
        case Kind::Export: return runExport(session, command.exporting, command.period, out, err);
    }
    // Reached only for a value outside the Kind enum.
    return 1;
}

}  // namespace

// Looks at the first word only, so "report" alone counts as headless, and parseHeadlessCommand
// then asks which report.
bool isHeadlessCommand(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    return std::any_of(std::begin(kCommands), std::end(kCommands), [&](const CommandSpec& spec) {
        return spec.words.substr(0, spec.words.find(' ')) == args[0];
    });
}

// Reads options in any order after the command words; a value comes either after "=" or as the
// next argument. Checks that need the whole command run after the loop.
Result<HeadlessCommand> parseHeadlessCommand(const std::vector<std::string>& args) {
    using R = Result<HeadlessCommand>;
    std::size_t used = 0;
    const CommandSpec* spec = findCommand(args, used);
    if (!spec) {
        // A second word that is not an option is taken as a report name ("unknown report: X");
        // otherwise the error asks which report.
        const bool named = args.size() >= 2 && !args[1].starts_with("-");
        return R::failure(named ? "unknown report: " + args[1] : "which report? categories, balances or flows");
    }
    HeadlessCommand command;
    command.kind = spec->kind;
    for (std::size_t i = used; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> value;
        // Splits "--days=5" into arg "--days" and value "5". Only arguments starting with "--" are
        // split, so a file name containing "=" stays whole.
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        }
        // For export, its own options are tried first. When the value came as the next argument,
        // that argument is skipped; an option readExportOption does not own falls through to the
        // checks below.
        if (spec->kind == Kind::Export && (value || i + 1 < args.size()) &&
            readExportOption(command.exporting, arg, value ? *value : args[i + 1])) {
            i += value ? 0 : 1;
            continue;
        }
        // --data-dir is accepted by every command; every other option only by the commands whose
        // spec allows it.
        const bool known = arg == "--data-dir" || (arg == "--account" && spec->takesAccount) ||
                           (arg == "--columns" && spec->kind == Kind::Import) ||
                           (arg == "--days" && spec->takesDays) || (arg == "--period" && spec->takesPeriod) ||
                           (arg == "--out" && spec->kind == Kind::Backup) || isTaxOption(*spec, arg);
        // A dashed word that no rule accepts is an error; a bare word is a positional argument.
        if (!known && arg.starts_with("-")) return R::failure("unknown option: " + arg);
        if (!known) {
            command.files.push_back(arg);
            continue;
        }
        // With no "=", the value is the next argument, which is then skipped.
        if (!value && i + 1 < args.size()) value = args[++i];
        // A missing or empty value is refused: for example, "--period=", or "--account" as the
        // last argument.
        if (!value || value->empty()) return R::failure("option " + arg + " needs a value");
        if (arg == "--columns") {
            Result<import::ColumnMap> columns = import::columnsFromRoles(*value);
            if (!columns) return R::failure(columns.error());
            command.columns = *columns;
        } else if (arg == "--data-dir") command.dataDir = *value;
        else if (arg == "--account") command.account = *value;
        else if (arg == "--period") command.period = *value;
        else if (arg == "--profile") command.profile = *value;
        else if (arg == "--month") command.month = *value;
        else if (arg == "--format") command.format = *value;
        else if (arg == "--out") command.out = *value;
        else if (auto days = dayWindow(*value)) command.days = *days;
        else return R::failure("--days takes a whole number of days from 0 to " + std::to_string(kMaxDays));
    }
    // An account name of only blanks counts as missing.
    if (spec->takesAccount && text::trim(command.account).empty())
        return R::failure("import needs --account NAME");
    if (spec->kind == Kind::Backup && command.out.empty()) return R::failure("backup needs --out FILE");
    // For example, "categorise" with no file fails here, and "categorise a.csv b.csv" fails below
    // with "unexpected argument: b.csv".
    if (command.files.size() < spec->minFiles)
        return R::failure(std::string(spec->words) + (spec->kind == Kind::Import ? " needs a statement file" : " needs a file"));
    if (command.files.size() > spec->maxFiles)
        return R::failure("unexpected argument: " + command.files[spec->maxFiles]);
    // Checked after every option is read, since period, format, out and the report id may come in
    // any order.
    if (auto problem = taxCommandProblem(command)) return R::failure(*problem);
    if (spec->kind == Kind::Export)
        if (auto problem = exportArgsProblem(command.exporting, command.period)) return R::failure(*problem);
    return command;
}

// Every check that needs no ledger (help, parsing, data directory, period) runs before the ledger
// is loaded, and each answers kUsageStatus on failure.
int runHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::shared_ptr<void>* keep) {
    // --help or -h anywhere wins over any parse error and exits with 0.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        args.end()) {
        out << kHeadlessUsage;
        return 0;
    }
    Result<HeadlessCommand> command = parseHeadlessCommand(args);
    if (!command) return usageError(err, command.error());
    Result<std::filesystem::path> dataDir = host::resolveDataDir(command->dataDir);
    if (!dataDir) return usageError(err, dataDir.error() + " (use --data-dir DIR)");
    // The period key is checked against today before loading, so an unknown key costs no load.
    const std::optional<periods::PeriodFilter> window = reportWindow(command->period, host::SystemClock().today());
    if (!window) return usageError(err, "unknown period: " + command->period);
    runSetupStep(*dataDir);
    const auto services = std::make_shared<api::HostServices>(*dataDir);
    const std::shared_ptr<LedgerSession> session = api::hostSession({*dataDir, {}, services, &err});
    // The caller's pointer keeps the session alive past this function, so the ledger is not freed
    // here.
    if (keep) *keep = session;
    session->ensureLoaded();
    // A ledger that did not load ends the command with 1 and the load error, or an empty reason
    // when there is none.
    if (!session->owner.hydrated()) {
        err << "oxbel: could not read the ledger in " << dataDir->string() << ": "
            << session->owner.loadError().value_or("") << '\n';
        return 1;
    }
    // The tax options are checked against the loaded ledger, so this usage error comes after the
    // load; the store is closed first, as on the normal path.
    if (auto problem = taxOptionsProblem(*session->owner.state(), *command)) {
        services->store.close();
        return usageError(err, *problem);
    }
    const int status = runOnLedger(*session, *command, *window, out, err);
    // Closed here even when the ledger is kept: the log this command wrote is folded into the
    // database by this process, not left to the next one.
    services->store.close();
    return status;
}

}  // namespace oxbel::app
