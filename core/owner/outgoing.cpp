#include "core/owner/outgoing.hpp"

#include "core/ledger/example_rows.hpp"
#include "core/records/document_json.hpp"

namespace oxbel::owner {

json::Value outgoingDocument(const ledger::LedgerPtr& document) {
    return records::documentToJson(*ledger::withoutExampleRows(document));
}

}  // namespace oxbel::owner
