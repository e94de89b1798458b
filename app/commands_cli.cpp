#include "app/commands_cli.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/run.hpp"
#include "core/analysis/category_spending.hpp"
#include "core/analysis/flow_summary.hpp"
#include "core/categorise/decisions.hpp"
#include "core/categorise/merchant_groups.hpp"
#include "core/categorise/merchant_key.hpp"
#include "core/csv/cells.hpp"
#include "core/import/statement_import.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/ids.hpp"
#include "core/money/rounding.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/pairing/balances.hpp"
#include "core/pairing/transfer_pairing.hpp"
#include "core/periods/periods.hpp"
#include "core/ports/notices.hpp"
#include "core/text/text.hpp"
#include "host/data_dir.hpp"
#include "host/device_prefs.hpp"
#include "host/files.hpp"
#include "host/owner_ports.hpp"
#include "host/record_store.hpp"

namespace oxbel::app {

const char* const kHeadlessUsage =
    "Usage:\n"
    "  oxbel import [--data-dir DIR] --account NAME FILE...\n"
    "  oxbel link-transfers [--data-dir DIR] [--days N]\n"
    "  oxbel categorise [--data-dir DIR] FILE\n"
    "  oxbel report categories [--data-dir DIR] [--period KEY]\n"
    "  oxbel report balances [--data-dir DIR]\n"
    "  oxbel report flows [--data-dir DIR] [--period KEY]\n"
    "\n"
    "  import          read bank statements (CSV) into the everyday account NAME, made when\n"
    "                  missing, leaving out rows the ledger already holds\n"
    "  link-transfers  pair money leaving one of your accounts with the same amount arriving in\n"
    "                  another within N days (default 3) as transfers\n"
    "  categorise      file each merchant of FILE (lines merchant,category) under its category,\n"
    "                  and remember it for later imports\n"
    "  report          CSV on standard output: spending per category, every account's balance,\n"
    "                  or the money-flow summary\n"
    "  KEY             ytd, fytd, fy2024 (FY 2024-25), y2025, 2025-03, or all (the default)\n";

namespace {

using Kind = HeadlessCommand::Kind;
using ledger::LedgerPtr;

constexpr int kUsageStatus = 2;
constexpr int kMaxDays = 366;

struct CommandSpec {
    std::string_view words;  // "import", "report flows"
    Kind kind;
    bool takesAccount;
    bool takesDays;
    bool takesPeriod;
    std::size_t minFiles;
    std::size_t maxFiles;
};

constexpr std::size_t kAnyNumber = std::numeric_limits<std::size_t>::max();

constexpr CommandSpec kCommands[] = {
    {"import", Kind::Import, true, false, false, 1, kAnyNumber},
    {"link-transfers", Kind::LinkTransfers, false, true, false, 0, 0},
    {"categorise", Kind::Categorise, false, false, false, 1, 1},
    {"report categories", Kind::CategoryReport, false, false, true, 0, 0},
    {"report balances", Kind::BalanceReport, false, false, false, 0, 0},
    {"report flows", Kind::FlowReport, false, false, true, 0, 0},
};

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

std::optional<int> dayWindow(const std::string& text) {
    int days = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (error != std::errc() || end != text.data() + text.size() || days < 0 || days > kMaxDays)
        return std::nullopt;
    return days;
}

// ---- Running a command on the ledger ----

// What the owner has to say goes to standard error: a failed save, a skipped row.
class StandardErrorNotices : public ports::Notices {
public:
    explicit StandardErrorNotices(std::ostream& err) : err_(err) {}
    void toast(std::string_view text) override { err_ << "oxbel: " << text << '\n'; }
    void console(std::string_view line) override { err_ << "oxbel: " << line << '\n'; }

private:
    std::ostream& err_;
};

// The data directory's services and the ledger owner over them, loaded.
class Session {
public:
    Session(const std::filesystem::path& dataDir, std::ostream& err)
        : store_(dataDir),
          storePort_(store_),
          prefs_(dataDir),
          prefsPort_(prefs_),
          files_(dataDir, store_),
          notices_(err),
          owner_({storePort_, prefsPort_, files_, clock_, random_, notices_}) {
        owner_.load();
    }

    const owner::LedgerOwner& owner() const { return owner_; }
    const LedgerPtr& ledger() const { return owner_.state(); }
    std::string newId() { return ledger::newId(clock_.nowMs(), random_); }

    // Makes `next` the ledger; false when it changed something and could not be saved. After a
    // failed save the owner holds changes the store does not: the caller applies nothing more.
    bool apply(LedgerPtr next) {
        const std::uint64_t saves = owner_.successfulSaves();
        if (!owner_.setState([&](const LedgerPtr&) { return next; })) return true;
        saveFailed_ = owner_.successfulSaves() == saves;
        return !saveFailed_;
    }
    bool saveFailed() const { return saveFailed_; }

private:
    host::RecordStore store_;
    host::RecordStorePort storePort_;
    host::DevicePrefs prefs_;
    host::PreferencesPort prefsPort_;
    host::DeviceFilesPort files_;
    host::SystemClock clock_;
    host::SystemRandom random_;
    StandardErrorNotices notices_;
    owner::LedgerOwner owner_;
    bool saveFailed_ = false;
};

std::string amountText(std::int64_t cents) { return money::toFixed(money::centsToDollars(cents), 2); }
std::string amountText(double dollars) { return money::toFixed(dollars, 2); }

void writeReport(std::ostream& out, std::vector<csv::ValueRow> rows) { out << csv::rowsText(rows); }

std::vector<ledger::TxPtr> inPeriod(const LedgerPtr& ledger, const periods::PeriodFilter& filter) {
    std::vector<ledger::TxPtr> rows;
    for (const ledger::TxPtr& tx : ledger::items(ledger->transactions))
        if (filter(tx->date)) rows.push_back(tx);
    return rows;
}

// ---- import ----

struct FileImport {
    std::size_t imported = 0;
    std::size_t duplicates = 0;
    std::vector<import::SkippedRow> unreadable;
    bool accountCreated = false;
};

// The first profile, as the import dialog offers it.
std::string importProfile(const json::Value& settings) {
    const std::vector<ledger::Profile> profiles = ledger::profileList(settings);
    return profiles.empty() ? import::Target{}.profile : profiles.front().name;
}

// Reads one statement and adds its fresh rows; a failure is the import dialog's message.
Result<FileImport> importFile(Session& session, const std::string& file, const std::string& accountId,
                              const std::optional<std::string>& newAccountName) {
    using R = Result<FileImport>;
    if (import::fileKindOf(file, "") != import::FileKind::Csv)
        return R::failure("Only CSV statements can be imported here; open PDF statements and backups in the window.");
    Result<std::string> bytes = host::readFile(file);
    if (!bytes) return R::failure("Could not read that file: " + bytes.error());
    Result<csv::Rows> rows = csv::readRows(*bytes);
    if (!rows) return R::failure(rows.error());
    Result<import::Detection> detection = import::detectStatement(*rows);
    if (!detection) return R::failure(detection.error());
    if (!detection->missing.empty()) return R::failure(import::missingRolesMessage(*detection));

    const LedgerPtr& ledger = session.ledger();
    const import::Target target{accountId, importProfile(ledger->settings)};
    import::Preview preview = import::previewCsv(*rows, detection->hasHeader, detection->columns, target, *ledger);
    FileImport result{0, preview.duplicates, preview.skipped, false};
    if (preview.fresh.empty()) return result;
    Result<import::ImportOutcome> outcome = import::importStatement(
        ledger, preview, {"csv", accountId, newAccountName}, [&] { return session.newId(); });
    if (!outcome) return R::failure(outcome.error());
    if (!session.apply(outcome->ledger)) return R::failure("Nothing of it was stored.");
    result.imported = outcome->newIds.size();
    result.accountCreated = newAccountName.has_value();
    return result;
}

void reportUnreadable(std::ostream& err, const std::string& file, const std::vector<import::SkippedRow>& rows) {
    if (rows.empty()) return;
    err << file << ": left out " << rows.size() << (rows.size() == 1 ? " unreadable row" : " unreadable rows");
    for (std::size_t i = 0; i < rows.size() && i < 5; ++i)
        err << (i == 0 ? " (line " : ", line ") << rows[i].line << ": " << rows[i].reason;
    err << (rows.size() > 5 ? ", …)\n" : ")\n");
}

int runImport(Session& session, const HeadlessCommand& command, std::ostream& out, std::ostream& err) {
    const auto& accounts = ledger::items(session.ledger()->accounts);
    auto named = std::find_if(accounts.begin(), accounts.end(),
                              [&](const ledger::AccountPtr& a) { return text::sameName(a->name, command.account); });
    std::string accountId;
    std::optional<std::string> newName;
    if (named != accounts.end()) {
        if (!ledger::findAccount(import::importTargets(accounts), (*named)->id)) {
            err << "oxbel: \"" << (*named)->name << "\" is not an everyday account; statements go into everyday accounts\n";
            return 1;
        }
        accountId = (*named)->id;
    } else {
        if (auto problem = ledger::validateAccountName(command.account, accounts)) {
            err << "oxbel: " << *problem << '\n';
            return 1;
        }
        accountId = session.newId();
        newName = command.account;
    }

    int status = 0;
    for (const std::string& file : command.files) {
        Result<FileImport> imported = importFile(session, file, accountId, newName);
        if (!imported) {
            err << file << ": " << imported.error() << '\n';
            if (session.saveFailed()) return 1;
            status = 1;
            continue;
        }
        if (imported->accountCreated) {
            out << "created account " << *newName << '\n';
            newName.reset();
        }
        out << file << ": imported " << imported->imported << ", skipped " << imported->duplicates
            << " already present\n";
        reportUnreadable(err, file, imported->unreadable);
    }
    return status;
}

// ---- link-transfers ----

int runLinkTransfers(Session& session, const HeadlessCommand& command, std::ostream& out) {
    const LedgerPtr& ledger = session.ledger();
    const std::vector<pairing::Candidate> candidates =
        pairing::transferCandidates(ledger::items(ledger->transactions), {.dayWindow = command.days});
    const LedgerPtr next = ledger::withCollection(ledger, &ledger::LedgerData::transactions,
                                                  pairing::markPairs(ledger->transactions, candidates));
    if (!session.apply(next)) return 1;
    out << "linked " << candidates.size() << '\n';
    return 0;
}

// ---- categorise ----

struct Filing {
    std::string key;
    std::string category;
};

// The key file's lines as merchant keys and the user's own spelling of each category; the error
// names the first line that cannot be used.
Result<std::vector<Filing>> readFilings(const std::string& file, const json::Value& settings) {
    using R = Result<std::vector<Filing>>;
    Result<std::string> bytes = host::readFile(file);
    if (!bytes) return R::failure("Could not read that file: " + bytes.error());
    Result<csv::Rows> rows = csv::readRows(*bytes);
    if (!rows) return R::failure(rows.error());
    // The categorising deck offers every category but "Income".
    std::vector<std::string> names;
    for (const ledger::Category& c : ledger::categoryList(settings))
        if (c.name != "Income") names.push_back(c.name);
    const categorise::CategoryNames choices(std::move(names));

    std::vector<Filing> filings;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const csv::Row& row = (*rows)[i];
        const std::string line = "line " + std::to_string(i + 1) + ": ";
        const bool isHeader = i == 0 && row.size() == 2 && text::sameName(row[0], "merchant") &&
                              text::sameName(row[1], "category");
        if (isHeader) continue;
        if (row.size() != 2) return R::failure(line + "expected merchant,category");
        std::string key = categorise::merchantKey(row[0]);
        if (key.empty()) return R::failure(line + "no merchant in \"" + row[0] + "\"");
        const std::string* category = choices.spelling(text::trim(row[1]));
        if (!category) return R::failure(line + "there is no category called \"" + row[1] + "\"");
        filings.push_back({std::move(key), *category});
    }
    return filings;
}

// Files every row still waiting on each merchant's card under the category and remembers the
// merchant, as choosing a category for all of a card's rows in the categorising deck does.
int runCategorise(Session& session, const HeadlessCommand& command, std::ostream& out, std::ostream& err) {
    const LedgerPtr& ledger = session.ledger();
    Result<std::vector<Filing>> filings = readFilings(command.files.front(), ledger->settings);
    if (!filings) {
        err << command.files.front() << ": " << filings.error() << '\n';
        return 1;
    }
    const json::Value& remembered = ledger->settings["merchantCategories"];
    const std::vector<categorise::MerchantGroup> groups = categorise::merchantGroups(
        ledger::items(ledger->transactions), ledger->settings["merchants"],
        categorise::MerchantDecisions(remembered), categorise::CategoryNames({}));
    std::unordered_map<std::string_view, const categorise::MerchantGroup*> byKey;
    for (const categorise::MerchantGroup& group : groups) byKey.emplace(group.key, &group);

    // Each row's category (a later line for the same merchant wins), then the rows of each
    // category, so the list is walked once per category rather than once per merchant.
    std::unordered_map<std::string, std::string> categoryOf;
    json::Value decisions = remembered;
    for (const Filing& filing : *filings) {
        if (auto group = byKey.find(filing.key); group != byKey.end())
            for (const ledger::TxPtr& tx : group->second->rows) categoryOf[tx->id] = filing.category;
        decisions = categorise::rememberDecision(decisions, filing.key, filing.category);
    }
    std::map<std::string, std::unordered_set<std::string>> idsByCategory;
    for (const auto& [id, category] : categoryOf) idsByCategory[category].insert(id);
    ledger::Collection<ledger::Transaction> transactions = ledger->transactions;
    std::size_t filed = 0;
    for (const auto& [category, ids] : idsByCategory) {
        transactions = categorise::applyDecision(transactions, ids, category);
        filed += ids.size();
    }
    LedgerPtr next = ledger::withCollection(ledger, &ledger::LedgerData::transactions, transactions);
    next = ledger::withSetting(next, "merchantCategories", decisions);
    if (!session.apply(next)) return 1;
    out << "categorised " << filed << (filed == 1 ? " transaction\n" : " transactions\n");
    return 0;
}

// ---- reports ----

int runCategoryReport(Session& session, const periods::PeriodFilter& filter, std::ostream& out) {
    std::vector<csv::ValueRow> rows{{"category", "spent"}};
    for (const analysis::CategorySpending& c : analysis::spendingByCategory(inPeriod(session.ledger(), filter)))
        rows.push_back({c.category, amountText(c.cents)});
    writeReport(out, std::move(rows));
    return 0;
}

int runBalanceReport(Session& session, std::ostream& out) {
    const auto& accounts = ledger::items(session.ledger()->accounts);
    const pairing::BalanceMap balances =
        pairing::currentBalances(accounts, ledger::items(session.ledger()->transactions));
    std::vector<csv::ValueRow> rows{{"account", "balance"}};
    for (const ledger::AccountPtr& account : accounts)
        rows.push_back({ledger::displayName(accounts, account->id), amountText(balances.at(account->id))});
    writeReport(out, std::move(rows));
    return 0;
}

int runFlowReport(Session& session, const periods::PeriodFilter& filter, std::ostream& out) {
    const analysis::FlowSummary f = analysis::flowSummary(inPeriod(session.ledger(), filter));
    std::vector<csv::ValueRow> rows{{"measure", "amount"}};
    for (auto [measure, amount] : std::initializer_list<std::pair<const char*, double>>{
             {"moneyIn", f.moneyIn}, {"moneyOut", f.moneyOut}, {"earnedIncome", f.earnedIncome},
             {"received", f.received}, {"sent", f.sent}, {"spent", f.spent}, {"invested", f.invested},
             {"saved", f.saved}, {"netCashFlow", f.netCashFlow}})
        rows.push_back({measure, amountText(amount)});
    writeReport(out, std::move(rows));
    return 0;
}

int usageError(std::ostream& err, const std::string& problem) {
    err << "oxbel: " << problem << "\n\n" << kHeadlessUsage;
    return kUsageStatus;
}

// The window of a report's period key ("all" or none for all time); none for a key that names no
// period.
std::optional<periods::PeriodFilter> reportWindow(const std::string& period, const std::string& today) {
    if (period.empty() || period == "all") return periods::periodFilter("", today);
    if (!periods::periodRange(period, today)) return std::nullopt;
    return periods::periodFilter(period, today);
}

int runOnLedger(Session& session, const HeadlessCommand& command, const periods::PeriodFilter& filter,
                std::ostream& out, std::ostream& err) {
    switch (command.kind) {
        case Kind::Import: return runImport(session, command, out, err);
        case Kind::LinkTransfers: return runLinkTransfers(session, command, out);
        case Kind::Categorise: return runCategorise(session, command, out, err);
        case Kind::CategoryReport: return runCategoryReport(session, filter, out);
        case Kind::BalanceReport: return runBalanceReport(session, out);
        case Kind::FlowReport: return runFlowReport(session, filter, out);
    }
    return 1;
}

}  // namespace

bool isHeadlessCommand(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    return std::any_of(std::begin(kCommands), std::end(kCommands), [&](const CommandSpec& spec) {
        return spec.words.substr(0, spec.words.find(' ')) == args[0];
    });
}

Result<HeadlessCommand> parseHeadlessCommand(const std::vector<std::string>& args) {
    using R = Result<HeadlessCommand>;
    std::size_t used = 0;
    const CommandSpec* spec = findCommand(args, used);
    if (!spec) {
        const bool named = args.size() >= 2 && !args[1].starts_with("-");
        return R::failure(named ? "unknown report: " + args[1] : "which report? categories, balances or flows");
    }
    HeadlessCommand command;
    command.kind = spec->kind;
    for (std::size_t i = used; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> value;
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        }
        const bool known = arg == "--data-dir" || (arg == "--account" && spec->takesAccount) ||
                           (arg == "--days" && spec->takesDays) || (arg == "--period" && spec->takesPeriod);
        if (!known && arg.starts_with("-")) return R::failure("unknown option: " + arg);
        if (!known) {
            command.files.push_back(arg);
            continue;
        }
        if (!value && i + 1 < args.size()) value = args[++i];
        if (!value || value->empty()) return R::failure("option " + arg + " needs a value");
        if (arg == "--data-dir") command.dataDir = *value;
        else if (arg == "--account") command.account = *value;
        else if (arg == "--period") command.period = *value;
        else if (auto days = dayWindow(*value)) command.days = *days;
        else return R::failure("--days takes a whole number of days from 0 to " + std::to_string(kMaxDays));
    }
    if (spec->takesAccount && text::trim(command.account).empty())
        return R::failure("import needs --account NAME");
    if (command.files.size() < spec->minFiles)
        return R::failure(std::string(spec->words) + (spec->kind == Kind::Import ? " needs a statement file" : " needs a file"));
    if (command.files.size() > spec->maxFiles)
        return R::failure("unexpected argument: " + command.files[spec->maxFiles]);
    return command;
}

int runHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        args.end()) {
        out << kHeadlessUsage;
        return 0;
    }
    Result<HeadlessCommand> command = parseHeadlessCommand(args);
    if (!command) return usageError(err, command.error());
    Result<std::filesystem::path> dataDir = host::resolveDataDir(command->dataDir);
    if (!dataDir) return usageError(err, dataDir.error() + " (use --data-dir DIR)");
    const std::optional<periods::PeriodFilter> window = reportWindow(command->period, host::SystemClock().today());
    if (!window) return usageError(err, "unknown period: " + command->period);
    runSetupStep(*dataDir);
    Session session(*dataDir, err);
    if (!session.owner().hydrated()) {
        err << "oxbel: could not read the ledger in " << dataDir->string() << ": "
            << session.owner().loadError().value_or("") << '\n';
        return 1;
    }
    return runOnLedger(session, *command, *window, out, err);
}

}  // namespace oxbel::app
