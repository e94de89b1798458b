#pragma once
// The duplicate key: two rows with the same key are the same movement, for statement imports and
// for restoring a backup over the ledger.
//
// Invariant: the key is the JSON text of [account, direction, date, cents, description], with ""
// for a missing account or date, null for no direction, and the description trimmed and
// lower-cased by the one text helper, so the same row typed twice has one key.

#include <string>

#include "core/ledger/records.hpp"

namespace oxbel::pairing {

std::string duplicateKey(const ledger::Transaction& tx);

}  // namespace oxbel::pairing
