/*
 * Works out and carries out the deletion of an account, of a bare name that transactions use, or
 * of a bank connection. `plan` sorts every transaction touching the reference into rows to delete,
 * keep, detach or unlink. It also builds surviving transfer legs and collects receipts and
 * holdings. `applyAccountDeletion` then removes the listed records, rewrites the remaining rows in
 * one pass through `settled`, and adds surviving legs back under their old ids. Several accounts
 * go through `deleteEach`, which plans each one on the ledger the previous deletion left; the
 * summaries merge the plans' ids into sets, so a row shared by two plans counts once.
 */
#include "core/ledger/account_deletion.hpp"

#include <unordered_set>

#include "core/ledger/account_kinds.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/transactions.hpp"

namespace oxbel::ledger {

namespace {

// The unpaired transfer `tx` re-filed as money received in its destination account.
TxPtr survivingLeg(const TxPtr& tx) {
    // The leg is filed under its destination, and the transfer's source, destination and pair are
    // removed, so nothing in it still names the deleted account. It keeps its id and its receipt.
    TxPtr leg = withAccount(withType(tx, kReceived), tx->toAccount);
    leg = without(without(without(leg, "fromAccount"), "toAccount"), "transferPairId");
    return withDeductible(leg, false);
}

AccountDeletionPlan plan(const LedgerData& ledger, std::string name, std::string ref,
                         bool isAccount, bool connected, bool keepHandEntered) {
    AccountDeletionPlan p;
    p.name = std::move(name);
    p.ref = std::move(ref);
    p.isAccount = isAccount;
    p.connected = connected;
    p.keeping = keepHandEntered && !connected;
    if (p.ref.empty()) return p;  // an empty reference would match every row without an account

    std::unordered_set<std::string_view> deleted, pairs;
    // A row belongs to the account when it is filed there or sent money from it. Rows found in
    // this pass are sorted like this: with keeping on, rows that are not bank-locked are kept, and
    // all others are deleted. The pair ids of deleted paired rows are gathered so their partners
    // can be found below. A row that only received money here is detached, except a kSave row,
    // which is in no list and stays as it is.
    for (const TxPtr& tx : items(ledger.transactions)) {
        if (tx->account == p.ref || tx->fromAccount == p.ref) {
            if (p.keeping && !isBankLocked(*tx)) {
                p.toKeep.push_back(tx);
                continue;
            }
            p.toDelete.push_back(tx);
            deleted.insert(tx->id);
            if (isPaired(*tx)) pairs.insert(tx->transferPairId);
        } else if (tx->toAccount == p.ref && tx->type != kSave) {
            p.toDetach.push_back(tx);
        }
    }
    // This is a second pass because a partner may come before its deleted leg, when its pair id is
    // not gathered yet. Partners that are deleted themselves are skipped.
    for (const TxPtr& tx : items(ledger.transactions))
        if (!deleted.contains(tx->id) && isPaired(*tx) && pairs.contains(tx->transferPairId))
            p.toUnlink.push_back(tx);
    for (const TxPtr& tx : p.toDelete) {
        // Example: a transfer from the deleted account to Savings with no pair survives as money
        // received in Savings. A paired one does not, because its partner is unlinked instead. A
        // transfer whose destination is the deleted account itself goes entirely.
        bool survives = tx->type == kTransfer && !tx->toAccount.empty() && tx->toAccount != p.ref &&
                        !isPaired(*tx);
        if (survives) p.survivingLegs.push_back(survivingLeg(tx));
        // A surviving leg keeps its receipt, so its file must stay.
        else if (!tx->receipt.empty()) p.receipts.emplace_back(tx->receipt);
    }
    // The ref is non-empty here, so a holding whose account member is not text (read as "") never
    // matches.
    for (const RecordPtr& h : items(ledger.holdings))
        if (h->data["account"].asString() == p.ref) p.holdings.push_back(h);
    return p;
}

template <typename Ptr>
IdSet idsOf(const std::vector<Ptr>& records) {
    // Turns plan rows, legs or holdings into id sets for constant-time lookups in `settled` and
    // the summaries.
    IdSet ids;
    for (const Ptr& r : records) ids.insert(r->id);
    return ids;
}

// The detached, unlinked and kept rows changed as the plan says, in one pass.
TxPtr settled(TxPtr tx, const AccountDeletionPlan& p, const IdSet& detach, const IdSet& unlink,
              const IdSet& keep) {
    // A detached row loses its destination. A transfer among them becomes money sent from its own
    // account, with its source and deductible flag cleared.
    if (detach.contains(tx->id)) {
        tx = without(tx, "toAccount");
        if (tx->type == kTransfer)
            tx = withDeductible(without(withType(tx, kSent), "fromAccount"), false);
    }
    // The checks are independent: a kept row whose partner was deleted is in both unlink and keep,
    // and gets both changes in turn.
    if (unlink.contains(tx->id)) tx = dissolveLeg(tx);
    if (keep.contains(tx->id)) {
        // Each member that names the deleted account is refiled under kUnassigned; the other
        // member is left as it was.
        if (tx->account == p.ref) tx = withAccount(tx, kUnassigned);
        if (tx->fromAccount == p.ref) tx = withFromAccount(tx, kUnassigned);
    }
    return tx;
}

std::vector<AccountPtr> accountsWhere(const LedgerData& ledger, auto predicate) {
    std::vector<AccountPtr> found;
    for (const AccountPtr& a : items(ledger.accounts))
        if (predicate(*a)) found.push_back(a);
    return found;
}

// Deletes the accounts one plan after another, each planned on the ledger the last one left.
LedgerPtr deleteEach(LedgerPtr ledger, const std::vector<AccountPtr>& accounts, std::string_view now) {
    // An earlier deletion may already have removed or changed an account, so each one is looked up
    // again by id and planned on the current ledger, always with keeping off.
    for (const AccountPtr& a : accounts)
        if (AccountPtr current = findAccount(items(ledger->accounts), a->id))
            ledger = applyAccountDeletion(ledger, planAccountDeletion(*ledger, *current, false), now);
    return ledger;
}

struct SummaryBuilder {
    std::unordered_set<std::string> accounts, transactions, holdings, receipts;
    void add(const AccountDeletionPlan& p) {
        if (p.isAccount) accounts.insert(p.ref);
        // Surviving legs stay in the ledger under their ids, so they are left out of the
        // transaction count. The sets count a row once, for example a transfer between two
        // accounts that are both being deleted.
        IdSet surviving = idsOf(p.survivingLegs);
        for (const TxPtr& tx : p.toDelete)
            if (!surviving.contains(tx->id)) transactions.emplace(tx->id);
        for (const RecordPtr& h : p.holdings) holdings.insert(h->id);
        receipts.insert(p.receipts.begin(), p.receipts.end());
    }
    DeletionSummary summary() const {
        return {accounts.size(), transactions.size(), holdings.size(), receipts.size()};
    }
};

// The pointer points into this ledger's settings and stays valid only while that ledger lives.
const json::Value* findConnection(const LedgerData& ledger, std::string_view id) {
    for (const json::Value& c : ledger.settings["apiConnections"].asArray())
        if (c["id"].asString() == id) return &c;
    return nullptr;
}

// Step two of removing a connection: the bank rows filed under its label, when the label is no
// account's id. Hand-entered rows under it are neither kept nor moved: they stay as they are.
std::optional<AccountDeletionPlan> labelPlan(const LedgerData& ledger, const json::Value& connection) {
    std::string_view label = connection["label"].asString();
    if (label.empty() || label == kUnassigned || findAccount(items(ledger.accounts), label))
        return std::nullopt;
    // Planning with keeping on sends hand-entered rows to toKeep. Clearing that list leaves them
    // untouched instead of refiled. Detached rows and holdings are cleared too, so only bank rows,
    // their unlinked partners and surviving legs are acted on. A name plan deletes no account
    // record.
    AccountDeletionPlan p = planNameDeletion(ledger, label, true);
    p.toKeep.clear();
    p.toDetach.clear();
    p.holdings.clear();
    return p;
}

}  // namespace

AccountDeletionPlan planAccountDeletion(const LedgerData& ledger, const Account& account,
                                        bool keepHandEntered) {
    return plan(ledger, account.name, account.id, true, isConnected(account), keepHandEntered);
}

AccountDeletionPlan planNameDeletion(const LedgerData& ledger, std::string_view name,
                                     bool keepHandEntered) {
    return plan(ledger, std::string(name), std::string(name), false, false, keepHandEntered);
}

LedgerPtr applyAccountDeletion(const LedgerPtr& ledger, const AccountDeletionPlan& p,
                               std::string_view now) {
    // Each deletion below leaves tombstones for the ids it removes.
    LedgerPtr next = ledger;
    if (p.isAccount) next = deleteAccounts(next, {p.ref}, now);
    next = deleteTransactions(next, idsOf(p.toDelete), now);
    next = deleteHoldings(next, idsOf(p.holdings), now);

    IdSet detach = idsOf(p.toDetach), unlink = idsOf(p.toUnlink), keep = idsOf(p.toKeep);
    // Every remaining row goes through settled; a row in none of the three sets comes back
    // unchanged.
    auto settledRows = mapped(next->transactions, [&](const TxPtr& tx) {
        return settled(tx, p, detach, unlink, keep);
    });
    next = withCollection(next, &LedgerData::transactions, settledRows);
    if (p.survivingLegs.empty()) return next;

    // The legs reuse the ids of rows deleted above. They are appended only after that deletion,
    // and their tombstones are dropped last.
    std::vector<TxPtr> withLegs = items(next->transactions);
    withLegs.insert(withLegs.end(), p.survivingLegs.begin(), p.survivingLegs.end());
    next = withCollection(next, &LedgerData::transactions, makeCollection(std::move(withLegs)));
    return withoutTombstones(next, kTransactions, idsOf(p.survivingLegs));
}

LedgerPtr deleteAccount(const LedgerPtr& ledger, std::string_view accountId, std::string_view now,
                        bool keepHandEntered) {
    AccountPtr account = findAccount(items(ledger->accounts), accountId);
    if (!account) return ledger;
    return applyAccountDeletion(ledger, planAccountDeletion(*ledger, *account, keepHandEntered), now);
}

LedgerPtr removeGhostName(const LedgerPtr& ledger, std::string_view name, std::string_view now,
                          bool keepHandEntered) {
    // An empty name, kUnassigned and an existing account's id are all refused, returning the
    // ledger unchanged.
    if (name.empty() || name == kUnassigned || findAccount(items(ledger->accounts), name))
        return ledger;
    return applyAccountDeletion(ledger, planNameDeletion(*ledger, name, keepHandEntered), now);
}

LedgerPtr deleteManualAccounts(const LedgerPtr& ledger, std::string_view now) {
    return deleteEach(ledger, accountsWhere(*ledger, [](const Account& a) { return !isConnected(a); }),
                      now);
}

DeletionSummary manualAccountsSummary(const LedgerData& ledger) {
    SummaryBuilder summary;
    // Every plan here is made against the same given ledger, with keeping off as in deleteEach.
    for (const AccountPtr& a : accountsWhere(ledger, [](const Account& a) { return !isConnected(a); }))
        summary.add(planAccountDeletion(ledger, *a, false));
    return summary.summary();
}

LedgerPtr removeConnection(const LedgerPtr& ledger, std::string_view connectionId,
                           std::string_view now) {
    const json::Value* found = findConnection(*ledger, connectionId);
    if (!found) return ledger;
    // This copy shares the connection's storage, so it stays readable whichever ledger is current.
    json::Value connection = *found;
    auto linked = [&](const Account& a) { return a.connectionId == connectionId; };
    LedgerPtr next = deleteEach(ledger, accountsWhere(*ledger, linked), now);
    // The label is planned on the ledger left after the accounts went, so rows already deleted
    // with them are not planned again.
    if (auto p = labelPlan(*next, connection)) next = applyAccountDeletion(next, *p, now);
    json::Array rest;
    // Every entry with this id is dropped, duplicates included; the others keep their order.
    for (const json::Value& c : next->settings["apiConnections"].asArray())
        if (c["id"].asString() != connectionId) rest.push_back(c);
    return withSetting(next, "apiConnections", json::Value(std::move(rest)));
}

DeletionSummary connectionRemovalSummary(const LedgerData& ledger, std::string_view connectionId) {
    const json::Value* connection = findConnection(ledger, connectionId);
    if (!connection) return {};
    SummaryBuilder summary;
    for (const AccountPtr& a :
         accountsWhere(ledger, [&](const Account& a) { return a.connectionId == connectionId; }))
        summary.add(planAccountDeletion(ledger, *a, false));
    // The label plan is made on the original ledger too; the sets merge any rows it shares with
    // the account plans.
    if (auto p = labelPlan(ledger, *connection)) summary.add(*p);
    return summary.summary();
}

}  // namespace oxbel::ledger
