#pragma once
// Change stamping: every record an update replaced gets the time of the change, so a merge with
// another copy can tell which version is newer.
//
// Invariants:
// - Records are compared by identity. A record handed on as the same object is unchanged; a new
//   object with an existing id is a change even when its contents are equal.
// - A record without an id gets a new UUID; a record with a new id keeps the `updatedAt` it brought
//   (a restored, merged or imported record), or gets the time of the change.
// - A change to any versioned settings member stamps `settingsUpdatedAt` (the blob is versioned as
//   one unit).
// - An update that stamps nothing hands back `next` itself.

#include <string_view>

#include "core/ledger/records.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::records {

// Both documents in stored form; `now` is an ISO time.
ledger::LedgerPtr stampChanges(const ledger::LedgerPtr& previous, const ledger::LedgerPtr& next,
                               std::string_view now, ports::RandomSource& random);

}  // namespace oxbel::records
