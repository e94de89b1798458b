/*
 * Strips the guided tour's example rows from a document and, for the JSON form, converts that
 * stripped ledger with the records' document converter.
 */
#include "core/owner/outgoing.hpp"

#include "core/ledger/example_rows.hpp"
#include "core/records/document_json.hpp"

namespace oxbel::owner {

ledger::LedgerPtr outgoingLedger(const ledger::LedgerPtr& document) { return ledger::withoutExampleRows(document); }

json::Value outgoingDocument(const ledger::LedgerPtr& document) { return records::documentToJson(*outgoingLedger(document)); }

}  // namespace oxbel::owner
