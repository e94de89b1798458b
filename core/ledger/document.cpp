/*
 * Edits the ledger document without changing it in place. The six delete functions share
 * deleteFrom, which splits one collection into kept records and new tombstones. The tombstones are
 * appended to a copy of the existing deleted list, and the kept records and the list are swapped
 * in together. deleteFrom, withSetting and withoutTombstones return the same pointer when nothing
 * changed, so callers can compare pointers to spot an edit that did nothing. withoutSyncedRecords
 * always answers a fresh copy.
 */
#include "core/ledger/document.hpp"

#include <string>

namespace oxbel::ledger {

// Compares length first, then the last character, before the full comparison. An empty id matches
// only a stored empty id.
TxPtr findTransaction(const LedgerData& ledger, std::string_view id) {
    // Ids made together share their leading creation time: the last letter tells most apart at
    // once, sparing a comparison of every id of a large ledger.
    for (const TxPtr& tx : items(ledger.transactions))
        if (tx->id.size() == id.size() && (id.empty() || tx->id.back() == id.back()) && tx->id == id) return tx;
    return nullptr;
}

namespace {

// Splits `collection` into the records kept and the tombstones of those removed.
template <typename T>
bool removeRecords(const Collection<T>& collection, const IdSet& ids, std::string_view name,
                   std::string_view now, Collection<T>& kept, std::vector<Tombstone>& tombstones) {
    std::vector<std::shared_ptr<const T>> rest;
    // Counting the tombstones added tells whether anything matched, because the vector already
    // holds the ledger's earlier tombstones.
    std::size_t before = tombstones.size();
    for (const auto& record : items(collection)) {
        if (ids.contains(record->id)) {
            tombstones.push_back(
                {std::string(name), std::string(record->id), std::string(now), std::string(now)});
        } else {
            rest.push_back(record);
        }
    }
    // When nothing matched, kept stays unset and the caller returns the ledger unchanged.
    if (tombstones.size() == before) return false;
    kept = makeCollection(std::move(rest));
    return true;
}

template <typename T>
LedgerPtr deleteFrom(const LedgerPtr& ledger, Collection<T> LedgerData::*member,
                     std::string_view name, const IdSet& ids, std::string_view now) {
    // A null tombstone list is treated as empty, so new tombstones start a fresh list.
    std::vector<Tombstone> tombstones = ledger->deleted ? *ledger->deleted : std::vector<Tombstone>{};
    Collection<T> kept;
    if (!removeRecords((*ledger).*member, ids, name, now, kept, tombstones)) return ledger;
    // The collection swap and the new tombstone list both land in one fresh LedgerData; the input
    // ledger is left as it was.
    auto next = std::make_shared<LedgerData>(*withCollection(ledger, member, std::move(kept)));
    next->deleted = std::make_shared<const std::vector<Tombstone>>(std::move(tombstones));
    return next;
}

}  // namespace

LedgerPtr deleteTransactions(const LedgerPtr& ledger, const IdSet& ids, std::string_view now) {
    return deleteFrom(ledger, &LedgerData::transactions, kTransactions, ids, now);
}

LedgerPtr deleteAccounts(const LedgerPtr& ledger, const IdSet& ids, std::string_view now) {
    return deleteFrom(ledger, &LedgerData::accounts, kAccounts, ids, now);
}

LedgerPtr deleteHoldings(const LedgerPtr& ledger, const IdSet& ids, std::string_view now) {
    return deleteFrom(ledger, &LedgerData::holdings, kHoldings, ids, now);
}

LedgerPtr deleteLoans(const LedgerPtr& ledger, const IdSet& ids, std::string_view now) {
    return deleteFrom(ledger, &LedgerData::loans, kLoans, ids, now);
}

LedgerPtr deleteSavingsAccounts(const LedgerPtr& ledger, const IdSet& ids, std::string_view now) {
    return deleteFrom(ledger, &LedgerData::savingsAccounts, kSavingsAccounts, ids, now);
}

LedgerPtr deletePledges(const LedgerPtr& ledger, const IdSet& ids, std::string_view now) {
    return deleteFrom(ledger, &LedgerData::pledges, kPledges, ids, now);
}

LedgerPtr withSetting(const LedgerPtr& ledger, std::string_view key, json::Value value) {
    // A settings value that is not an object is replaced by an empty object before the member is
    // set.
    json::Value settings = ledger->settings.isObject() ? ledger->settings : json::Value(json::Object{});
    json::Value next = json::withMember(settings, key, std::move(value));
    // When withMember reports the same object, the setting already held that value and the same
    // ledger comes back.
    if (next.sameObject(ledger->settings)) return ledger;
    auto copy = std::make_shared<LedgerData>(*ledger);
    copy->settings = std::move(next);
    return copy;
}

LedgerPtr withoutTombstones(const LedgerPtr& ledger, std::string_view collection, const IdSet& ids) {
    if (!ledger->deleted) return ledger;
    std::vector<Tombstone> rest;
    for (const Tombstone& t : *ledger->deleted)
        if (t.collection != collection || !ids.contains(t.id)) rest.push_back(t);
    // An equal size means nothing was removed, and the original pointer is kept.
    if (rest.size() == ledger->deleted->size()) return ledger;
    auto next = std::make_shared<LedgerData>(*ledger);
    next->deleted = std::make_shared<const std::vector<Tombstone>>(std::move(rest));
    return next;
}

LedgerPtr withoutSyncedRecords(const LedgerPtr& ledger) {
    auto next = std::make_shared<LedgerData>(*ledger);
    next->transactions = makeCollection<Transaction>({});
    next->accounts = makeCollection<Account>({});
    // The four Record collections share one empty collection; the settings are carried over from
    // the copied ledger.
    next->holdings = next->savingsAccounts = next->loans = next->pledges = makeCollection<Record>({});
    next->deleted = std::make_shared<const std::vector<Tombstone>>();
    return next;
}

}  // namespace oxbel::ledger
