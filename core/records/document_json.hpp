#pragma once
// A whole document as one JSON value: the full backup file, the daily backup, a restored file.
//
// Invariants:
// - Writing gives the six collections in order, then `_deleted`, then the settings members in
//   their order; reading it back gives the same records and settings.
// - Reading never fails: a collection that is not a list reads as empty and entries that are not
//   objects are dropped (they carry no record). The oldest accounts format, an object keyed by
//   account name, is kept in the settings under "accounts" for the upgrade to rebuild.

#include <string>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::records {

json::Value documentToJson(const ledger::LedgerData& doc);
ledger::LedgerPtr documentFromJson(const json::Value& value);

}  // namespace oxbel::records
