/*
 * Carries a statement from rows already read to a changed ledger. previewRows drops rows the
 * ledger already holds and totals the rest, and previewCsv reads mapped CSV rows into it first.
 * importStatement takes that preview and checks or creates the target account. It stamps each row
 * through withIds and applies learned categories. It then sets the new rows before the existing
 * ones in a copied ledger and flags transfer candidates touching a new row. The remaining
 * functions pick the file kind, list the target accounts and build the messages shown.
 */
#include "core/import/statement_import.hpp"

#include <algorithm>
#include <span>
#include <unordered_set>

#include "core/categorise/decisions.hpp"
#include "core/categorise/rules.hpp"
#include "core/import/duplicates.hpp"
#include "core/ledger/account_kinds.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/pairing/transfer_pairing.hpp"
#include "core/text/text.hpp"

namespace oxbel::import {

namespace {

bool endsWithIgnoringCase(std::string_view s, std::string_view suffix) {
    // Only the tail is lowered, so the suffix must be passed in lower case, as ".json" is.
    return s.size() >= suffix.size() && text::lower(s.substr(s.size() - suffix.size())) == suffix;
}

// Each row with its new id first, then where it came from and, when given, when. Each row read is
// let go as soon as its successor is made, so the two are not held whole side by side.
std::vector<ledger::TxPtr> withIds(std::vector<ledger::TxPtr> rows, const ImportRequest& request,
                                   const IdSource& nextId) {
    std::vector<ledger::TxPtr> out;
    out.reserve(rows.size());
    for (ledger::TxPtr& row : rows) {
        const std::span<const json::Member> read = row->data.asObject();
        json::Object members;
        // Room for the three members added around the read ones: id, importedFrom and the optional
        // updatedAt.
        members.reserve(read.size() + 3);
        members.emplace_back("id", json::Value(nextId()));
        members.insert(members.end(), read.begin(), read.end());
        members.emplace_back("importedFrom", json::Value(request.source));
        if (!request.importedAt.empty()) members.emplace_back("updatedAt", json::Value(request.importedAt));
        out.push_back(ledger::makeTransaction(json::Value(std::move(members))));
        // `rows` is this function's own vector, so dropping each handle here lets the read row go
        // as soon as nothing else shares it.
        row.reset();
    }
    return out;
}

// True when the statement's transfers include a new row: money leaving one of the user's
// accounts and the same amount arriving in another within 3 days, counting rows of any origin.
bool findsTransfers(const std::vector<ledger::TxPtr>& all, const std::vector<std::string>& newIds) {
    const std::unordered_set<std::string_view> fresh(newIds.begin(), newIds.end());
    const auto candidates = pairing::transferCandidates(all, {.dayWindow = 3, .providerOnly = false});
    return std::any_of(candidates.begin(), candidates.end(), [&](const pairing::Candidate& c) {
        // A candidate counts when either side is new, so a pairing between a new row and one
        // already in the ledger is reported too.
        return fresh.count(c.out->id) > 0 || fresh.count(c.in->id) > 0;
    });
}

}  // namespace

FileKind fileKindOf(std::string_view fileName, std::string_view mimeType) {
    // Either test alone is enough: "notes.JSON" matches by name, and any name sent with type
    // "application/json" matches by type.
    if (endsWithIgnoringCase(fileName, ".json") || mimeType == "application/json") return FileKind::Backup;
    return FileKind::Statement;
}

std::vector<ledger::AccountPtr> importTargets(const std::vector<ledger::AccountPtr>& accounts) {
    std::vector<ledger::AccountPtr> targets;
    for (const ledger::AccountPtr& a : accounts)
        if (!ledger::isConnected(*a) && ledger::isEveryday(*a)) targets.push_back(a);
    return targets;
}

std::optional<std::string> targetAccountProblem(const std::vector<ledger::AccountPtr>& accounts, std::string_view id) {
    // The id is looked up among the import targets only, so the id of a connected account still
    // gives the message.
    if (ledger::findAccount(importTargets(accounts), id)) return std::nullopt;
    return "Choose the account to import into.";
}

std::string notAColumnProblem(std::string_view role) {
    return "The " + std::string(role) + " column is not one of this file's columns.";
}

std::optional<std::string> newAccountProblem(std::string_view name,
                                             const std::vector<ledger::AccountPtr>& accounts) {
    // A blank or all-space name gives no message, so nothing is reported before a name is typed.
    if (text::trim(name).empty()) return std::nullopt;
    return ledger::validateAccountName(name, accounts);
}

Preview previewRows(StatementRows read, const ledger::LedgerData& ledger) {
    Preview p;
    FreshRows fresh = withoutDuplicates(ledger::items(ledger.transactions), std::move(read.rows));
    p.fresh = std::move(fresh.rows);
    p.duplicates = fresh.duplicates;
    // Counted before `skipped` is moved out, since the moved-from vector's size is no longer
    // meaningful.
    p.unreadable = read.skipped.size();
    p.skipped = std::move(read.skipped);
    for (const ledger::TxPtr& tx : p.fresh) {
        const std::int64_t cents = money::toCents(tx->amount);
        // A row that is neither money in nor money out adds to neither total; both totals go
        // through addCents.
        if (ledger::isMoneyIn(*tx)) p.inCents = money::addCents(p.inCents, cents);
        if (ledger::isMoneyOut(*tx)) p.outCents = money::addCents(p.outCents, cents);
        // Dates compare as text, which orders them correctly only when text order is date order,
        // as in YYYY-MM-DD. firstDate needs the empty check to take the first row's date. lastDate
        // needs none, because any date sorts after "".
        if (p.firstDate.empty() || tx->date < p.firstDate) p.firstDate = tx->date;
        if (tx->date > p.lastDate) p.lastDate = tx->date;
    }
    return p;
}

Preview previewCsv(const csv::Rows& rows, bool hasHeader, const ColumnMap& columns, const Target& target,
                   const ledger::LedgerData& ledger) {
    const categorise::MerchantDecisions decisions(ledger.settings["merchantCategories"]);
    return previewRows(readStatementRows(dataRows(rows, hasHeader), columns, target, decisions), ledger);
}

Result<ImportOutcome> importStatement(const ledger::LedgerPtr& ledger, Preview preview,
                                      const ImportRequest& request, const IdSource& nextId) {
    // An empty preview fails before the ledger is copied or any account is checked.
    if (preview.fresh.empty()) return Result<ImportOutcome>::failure("There is nothing new to import.");
    const auto& accounts = ledger::items(ledger->accounts);
    // Only this copy changes, so every failure return below leaves the caller's ledger as it was.
    auto next = std::make_shared<ledger::LedgerData>(*ledger);
    if (request.newAccountName) {
        const std::string_view name = text::trim(*request.newAccountName);
        if (auto problem = ledger::validateAccountName(name, accounts))
            return Result<ImportOutcome>::failure(*problem);
        std::vector<ledger::AccountPtr> withNew = accounts;
        // The new account takes request.accountId, the id reserved for it, and is validated
        // against the existing accounts under its trimmed name.
        withNew.push_back(ledger::newAccount(request.accountId, name, accounts));
        next->accounts = ledger::makeCollection(std::move(withNew));
    } else if (auto problem = targetAccountProblem(accounts, request.accountId)) {
        return Result<ImportOutcome>::failure(*problem);
    }

    // The preview's rows are moved in, so each is let go as its stamped successor is made. Learned
    // categories are applied to the stamped rows.
    std::vector<ledger::TxPtr> added = categorise::applyLearnedCategories(
        withIds(std::move(preview.fresh), request, nextId),
        categorise::MerchantDecisions(ledger->settings["merchantCategories"]),
        categorise::categoryNamesOf(ledger->settings));
    ImportOutcome outcome;
    // The ids are collected before `added` is moved into `all`.
    for (const ledger::TxPtr& tx : added) outcome.newIds.emplace_back(tx->id);
    std::vector<ledger::TxPtr> all = std::move(added);
    const auto& existing = ledger::items(ledger->transactions);
    all.insert(all.end(), existing.begin(), existing.end());
    // The search runs over new and existing rows together, so a new row can pair with an old one.
    outcome.transfersFound = findsTransfers(all, outcome.newIds);
    next->transactions = ledger::makeCollection(std::move(all));
    outcome.ledger = std::move(next);
    outcome.toast = importToast(outcome.newIds.size(), preview.duplicates);
    return outcome;
}

std::string importToast(std::size_t imported, std::size_t duplicates) {
    std::string toast = "Imported " + money::formatCount(static_cast<double>(imported)) +
                        (imported == 1 ? " transaction" : " transactions");
    if (duplicates > 0)
        toast += " · skipped " + money::formatCount(static_cast<double>(duplicates)) + " already present";
    return toast;
}

}  // namespace oxbel::import
