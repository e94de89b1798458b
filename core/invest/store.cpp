/*
 * Writes one record into a new version of the document. withRecord copies the chosen collection's
 * records, puts a record built from `data` in place of any with the same id or appends it, and
 * passes the new collection to ledger::withCollection. withHolding sends a holding's JSON through
 * that path.
 */
#include "core/invest/store.hpp"

#include "core/ledger/document.hpp"

namespace oxbel::invest {

ledger::LedgerPtr withRecord(const ledger::LedgerPtr& ledger, RecordList list, const json::Value& data) {
    // `list` is a pointer to member, so the same code serves any record collection of the
    // document.
    std::vector<ledger::RecordPtr> next = ledger::items((*ledger).*list);
    const ledger::RecordPtr record = ledger::makeRecord(data);
    bool replaced = false;
    // Every record with a matching id is replaced, not only the first.
    for (ledger::RecordPtr& r : next)
        if (r->id == record->id) {
            r = record;
            replaced = true;
        }
    if (!replaced) next.push_back(record);
    return ledger::withCollection(ledger, list, ledger::makeCollection(std::move(next)));
}

ledger::LedgerPtr withHolding(const ledger::LedgerPtr& ledger, const Holding& holding) {
    return withRecord(ledger, &ledger::LedgerData::holdings, holdingJson(holding));
}

}  // namespace oxbel::invest
