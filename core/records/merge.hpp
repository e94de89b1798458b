#pragma once
// Merging two copies of a ledger (this device and the cloud, or the document and one a background
// pass returns) without losing an edit on either side.
//
// Invariants:
// - The outcome is deterministic and does not depend on which copy is local: of two versions of a
//   record the later `updatedAt` survives; on equal times a deletion beats a live record; on
//   anything else the local version stays. Merging the result with either input again changes
//   nothing.
// - Times are compared as text; a missing time is the empty text, older than every real time.
// - The settings blob is versioned as one unit by `settingsUpdatedAt`; `schemaVersion` belongs to
//   the copy and is never taken from the other one.
// - A record the merge leaves as it was is the very same object, so stamping and saving see only
//   what the merge really changed.

#include <array>
#include <string_view>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/random_source.hpp"
#include "core/records/tombstones.hpp"

namespace oxbel::records {

struct MergeCounts {
    int added = 0;
    int updated = 0;
    int unchanged = 0;
    int conflicts = 0;
    int localOnly = 0;
    friend bool operator==(const MergeCounts&, const MergeCounts&) = default;
};

// True when the incoming version survives against the local one.
template <typename T>
bool incomingIsNewer(const T& local, const T& incoming);

template <typename T>
struct CollectionMerge {
    ledger::Collection<T> list;
    MergeCounts counts;
};

// Local entries keep their order (some replaced in place), incoming-only entries follow; entries
// without an id are dropped.
template <typename T>
CollectionMerge<T> mergeCollection(const ledger::Collection<T>& local,
                                   const ledger::Collection<T>& incoming);

struct DocumentMerge {
    MergeForm merged;
    std::array<MergeCounts, 6> counts;  // in collection order
    // The local copy holds something the other side lacks: push it.
    bool owesPush = false;
};

// Both in merge form. After the collections and settings, `check` repairs the live transactions
// (the owner hands in the transfer-pair check), then account references by name become ids;
// `now` stamps each record either repair changed.
DocumentMerge mergeDocuments(const MergeForm& local, const MergeForm& incoming,
                             std::string_view now, const TransactionCheck& check);

// Every record gets an `id` (a new UUID) and an `updatedAt` (`now`) where it lacks one;
// `settingsUpdatedAt` gets the epoch when missing.
MergeForm prepareForExchange(const MergeForm& merged, std::string_view now,
                             ports::RandomSource& random);

// The settings members handed to the cloud: all but `settingsUpdatedAt` (`schemaVersion` goes).
json::Value settingsBlob(const ledger::LedgerData& doc);

}  // namespace oxbel::records
