#pragma once
// Deleted records and the two forms of a document.
//
// Invariants:
// - A deletion is remembered as a tombstone {collection, id, updatedAt, deletedAt} and never
//   forgotten here: it is stored, exchanged, and makes any older copy of the record disappear.
// - Stored form (what the owner holds and saves): collections hold live records only, tombstones
//   live in `deleted`. Merge form (what two copies exchange): each collection holds its live
//   records followed by its tombstones written as records {id, updatedAt, deletedAt}, and
//   `deleted` is empty. Splitting a merge form runs the transfer-pair check, so a pair that lost a
//   leg in the merge is dissolved before anyone reads the document.

#include <optional>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::records {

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
// transactions pass the pair check.
ledger::LedgerPtr splitTombstones(const MergeForm& merged);

}  // namespace oxbel::records
