#pragma once
// The six record collections of a ledger, walked in their fixed order.
//
// Invariants:
// - The order is transactions, accounts, holdings, savingsAccounts, loans, pledges everywhere: in
//   rows sent to the store, in tombstones split out of a merge, in merge counts.
// - A record is deleted when it carries a `deletedAt` text; only tombstones written as records (the
//   merge form) do. A record without a text `id` has no identity: it is never written or merged.

#include <array>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::records {

inline constexpr std::array<std::string_view, 6> kCollectionNames = {
    "transactions", "accounts", "holdings", "savingsAccounts", "loans", "pledges"};

inline constexpr std::string_view kDeletedKey = "_deleted";
inline constexpr std::string_view kSchemaVersionKey = "schemaVersion";
inline constexpr std::string_view kSettingsUpdatedAtKey = "settingsUpdatedAt";
// The version older than any real change.
inline constexpr std::string_view kEpoch = "1970-01-01T00:00:00.000Z";

bool isCollectionName(std::string_view name);

// A settings member that a merge takes from the newer copy and whose change stamps
// `settingsUpdatedAt`: every member but the collections, `_deleted`, `schemaVersion` and
// `settingsUpdatedAt` itself.
bool isVersionedSetting(std::string_view key);

// Calls `f(name, collection)` for each of the six collections of `doc` in order. `Doc` may be
// const or not, so the same walk reads and rebuilds documents.
template <typename Doc, typename F>
void forEachCollection(Doc& doc, F&& f) {
    f(kCollectionNames[0], doc.transactions);
    f(kCollectionNames[1], doc.accounts);
    f(kCollectionNames[2], doc.holdings);
    f(kCollectionNames[3], doc.savingsAccounts);
    f(kCollectionNames[4], doc.loans);
    f(kCollectionNames[5], doc.pledges);
}

// Calls `f(name, a's collection, b's collection)` for each collection, to walk two documents side
// by side.
template <typename DocA, typename DocB, typename F>
void forEachCollectionPair(DocA& a, DocB& b, F&& f) {
    f(kCollectionNames[0], a.transactions, b.transactions);
    f(kCollectionNames[1], a.accounts, b.accounts);
    f(kCollectionNames[2], a.holdings, b.holdings);
    f(kCollectionNames[3], a.savingsAccounts, b.savingsAccounts);
    f(kCollectionNames[4], a.loans, b.loans);
    f(kCollectionNames[5], a.pledges, b.pledges);
}

// A record of type T made from `data` (a transaction, an account or a plain record).
template <typename T>
std::shared_ptr<const T> makeAs(json::Value data) {
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Plain, ledger::Transaction>)
        return ledger::makeTransaction(std::move(data));
    else if constexpr (std::is_same_v<Plain, ledger::Account>)
        return ledger::makeAccount(std::move(data));
    else
        return ledger::makeRecord(std::move(data));
}

// The tombstones of a document; a missing list reads as empty.
const std::vector<ledger::Tombstone>& tombstonesOf(const ledger::LedgerData& doc);
std::shared_ptr<const std::vector<ledger::Tombstone>> makeTombstones(
    std::vector<ledger::Tombstone> tombstones);

// The record's `deletedAt`, "" when it is live.
std::string_view deletedAtOf(const json::Value& data);
template <typename T>
bool isDeleted(const T& record) {
    return !deletedAtOf(record.data).empty();
}

}  // namespace oxbel::records
