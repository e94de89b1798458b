#pragma once
// Writing the investments' records into the document: a holding, savings account or commitment
// replaced by id or appended (removing one is ledger::deleteHoldings and its kin).
//
// Invariants:
// - Records other than the one written are handed on as the same pointers, so only the written
//   record is stamped and saved.

#include <string_view>

#include "core/invest/holding.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::invest {

using RecordList = ledger::Collection<ledger::Record> ledger::LedgerData::*;

// The document with the record `data` (an object with an id) in `list`, replacing the one of that id.
ledger::LedgerPtr withRecord(const ledger::LedgerPtr& ledger, RecordList list, const json::Value& data);
ledger::LedgerPtr withHolding(const ledger::LedgerPtr& ledger, const Holding& holding);
}  // namespace oxbel::invest
