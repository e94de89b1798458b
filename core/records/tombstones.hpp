#pragma once
// Deleted records and the two forms of a document.
//
// Invariants:
// - A deletion is remembered as a tombstone {collection, id, updatedAt, deletedAt} and never
//   forgotten here: it is stored, exchanged, and makes any older copy of the record disappear.
// - Stored form (what the owner holds and saves): collections hold live records only, tombstones
//   live in `deleted`. Merge form (what two copies exchange): each collection holds its live
//   records followed by its tombstones written as records {id, updatedAt, deletedAt}, and
//   `deleted` is empty. Splitting a merge form runs the check its caller hands in over the live
//   transactions (the owner hands in the transfer-pair check), so a pair that lost a leg in the
//   merge is dissolved before anyone reads the document. Records sit below the ledger's rules and
//   never name one themselves.

#include <functional>
#include <optional>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::records {

// A rule run over live transactions that answers them repaired: the same list, and the same
// records, for what it leaves alone.
using TransactionCheck = std::function<ledger::Collection<ledger::Transaction>(
    const ledger::Collection<ledger::Transaction>&)>;

// A document in merge form (see above).
struct MergeForm {
    ledger::LedgerPtr document;
};

// Both times filled: one without `deletedAt` takes its `updatedAt` (or the epoch) for both. None
// without `id` or `collection`.
std::optional<ledger::Tombstone> normaliseTombstone(const ledger::Tombstone& tombstone);

// One entry per id, normalised, in order of first appearance; of two entries for one id the later
// `deletedAt` wins and the first met wins a tie.
std::vector<ledger::Tombstone> uniteTombstones(const std::vector<ledger::Tombstone>& a,
                                               const std::vector<ledger::Tombstone>& b);

MergeForm inlineTombstones(const ledger::LedgerPtr& stored);
// Records with `deletedAt` become tombstones (collection order, then list order); then the
// transactions pass `check`.
ledger::LedgerPtr splitTombstones(const MergeForm& merged, const TransactionCheck& check);

}  // namespace oxbel::records
