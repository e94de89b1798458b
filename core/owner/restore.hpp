#pragma once
// Restoring a full backup file over the current ledger.
//
// Invariants:
// - A restore adds and never removes: current records stay; backup records join only when they
//   are new (accounts by id, or matched to a current account by name and short code;
//   transactions by upId, id and duplicate key; the other collections by id). Restoring the same
//   file twice adds nothing the second time.
// - The backup's other settings replace the current ones, except that the current
//   `schemaVersion` and bank connections stay, and current entries win in the merchant,
//   goal-rollover and recurring-decision maps. Tombstones of both are kept.
// - A backup written by an older version is upgraded first, as a stored ledger would be, so its
//   accounts, holdings and bank ids read as this version expects.

#include <string_view>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::owner {

inline constexpr std::string_view kNoTransactionsInBackup =
    "That backup has no transactions in it, so it was not restored.";

// The next document (before the pair check and stamping), or the message when the backup has no
// transaction list.
Result<ledger::LedgerPtr> restoreBackup(const ledger::LedgerPtr& current, const json::Value& backup,
                                        ports::RandomSource& random);

}  // namespace oxbel::owner
