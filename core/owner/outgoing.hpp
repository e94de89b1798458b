#pragma once
// What of the document leaves the device.
//
// Invariants:
// - This is the one place that decides it: the daily backup, the full backup saved for the user
//   and any copy pushed to another device are all built from `outgoingDocument`, never from the
//   owner's document directly.
// - The guided tour's example rows (and tombstones of them) never leave: they exist only while a
//   tour runs on this device.

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::owner {

// The document in stored form, without what stays on the device.
ledger::LedgerPtr outgoingLedger(const ledger::LedgerPtr& document);
// The same as JSON.
json::Value outgoingDocument(const ledger::LedgerPtr& document);

}  // namespace oxbel::owner
