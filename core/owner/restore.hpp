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
//   accounts, holdings and bank ids read as this version expects. One written by a newer version
//   is refused whole: this version cannot tell what its newer members mean.
// - A refusal changes nothing; its text is worded for the toast (and the headless restore) that
//   reports it.

#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::owner {

inline constexpr std::string_view kNoTransactionsInBackup =
    "That backup has no transactions in it, so it was not restored.";

inline constexpr std::string_view kBackupFromNewerVersion =
    "That backup was written by a newer version of Oxbel, so it was not restored. Update Oxbel, then restore it again.";
inline constexpr std::string_view kUnreadableBackup = "Could not read file: ";

// The next document (before the pair check and stamping), or the message when the backup has no
// transaction list or comes from a newer version.
Result<ledger::LedgerPtr> restoreBackup(const ledger::LedgerPtr& current, const json::Value& backup,
                                        ports::RandomSource& random);
// The same from the file's text: text that is not JSON (a truncated file, junk) is refused with
// "Could not read file: " and the parser's reason.
Result<ledger::LedgerPtr> restoreBackupText(const ledger::LedgerPtr& current, std::string_view text,
                                            ports::RandomSource& random);

}  // namespace oxbel::owner
