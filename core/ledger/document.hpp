#pragma once
// Whole-document edits shared by the ledger's operations.
//
// Invariants:
// - A document is never changed in place: an edit answers a new LedgerData that shares every
//   collection and record it did not touch, or the very same pointer when nothing changed.
// - Deleting a record leaves a tombstone {collection, id, updatedAt now, deletedAt now} at the end
//   of `_deleted`, so the deletion reaches the store and every other copy of the ledger.

#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::ledger {

inline constexpr std::string_view kTransactions = "transactions";
inline constexpr std::string_view kAccounts = "accounts";
inline constexpr std::string_view kHoldings = "holdings";
inline constexpr std::string_view kLoans = "loans";
inline constexpr std::string_view kSavingsAccounts = "savingsAccounts";
inline constexpr std::string_view kPledges = "pledges";

using IdSet = std::unordered_set<std::string_view>;

// The transaction with this id, or null; kNoSuchTransaction is what a change asked of a missing
// one answers.
TxPtr findTransaction(const LedgerData& ledger, std::string_view id);
inline constexpr std::string_view kNoSuchTransaction = "That transaction no longer exists.";

// The document with the transactions, accounts, holdings, loans, savings accounts or pledges whose ids are in `ids` removed and one
// tombstone each, in list order; `ledger` itself when none is there. `now` is an ISO time.
LedgerPtr deleteTransactions(const LedgerPtr& ledger, const IdSet& ids, std::string_view now);
LedgerPtr deleteAccounts(const LedgerPtr& ledger, const IdSet& ids, std::string_view now);
LedgerPtr deleteHoldings(const LedgerPtr& ledger, const IdSet& ids, std::string_view now);
LedgerPtr deleteLoans(const LedgerPtr& ledger, const IdSet& ids, std::string_view now);
LedgerPtr deleteSavingsAccounts(const LedgerPtr& ledger, const IdSet& ids, std::string_view now);
LedgerPtr deletePledges(const LedgerPtr& ledger, const IdSet& ids, std::string_view now);

// The document without the tombstones of `collection` whose ids are in `ids`.
LedgerPtr withoutTombstones(const LedgerPtr& ledger, std::string_view collection, const IdSet& ids);

// The document with one collection replaced; `ledger` itself when it is the same collection.
template <typename T>
LedgerPtr withCollection(const LedgerPtr& ledger, Collection<T> LedgerData::*member,
                         Collection<T> next) {
    if ((*ledger).*member == next) return ledger;
    auto copy = std::make_shared<LedgerData>(*ledger);
    (*copy).*member = std::move(next);
    return copy;
}

// The document with the settings member `key` set; `ledger` itself when it already holds it.
LedgerPtr withSetting(const LedgerPtr& ledger, std::string_view key, json::Value value);
// Clearing the device: every synced collection (and the tombstones of its records) emptied; the
// settings stay.
LedgerPtr withoutSyncedRecords(const LedgerPtr& ledger);

// Each item mapped through `change`; the same collection when every item came back as itself.
template <typename T, typename Change>
Collection<T> mapped(const Collection<T>& collection, Change change) {
    const auto& list = items(collection);
    std::vector<std::shared_ptr<const T>> next;
    next.reserve(list.size());
    bool changed = false;
    for (const auto& item : list) {
        next.push_back(change(item));
        changed = changed || next.back() != item;
    }
    return changed ? makeCollection(std::move(next)) : collection;
}

}  // namespace oxbel::ledger
