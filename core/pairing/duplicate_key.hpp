#pragma once
// The duplicate key: two rows with the same key are the same movement of money, for statement
// imports and for restoring a backup.
//
// Invariants:
// - The key is the JSON text of [account, direction, date, cents, description] with the account
//   and date "" when missing, the direction "in", "out" or null, the amount × 100 rounded half up,
//   and the description trimmed and lower-cased. Ids, categories and notes do not count, so a row
//   the user filed or annotated is still recognised when the same statement comes again.

#include <string>

#include "core/ledger/records.hpp"

namespace oxbel::pairing {

std::string duplicateKey(const ledger::Transaction& tx);

}  // namespace oxbel::pairing
