#pragma once
// The document built from the rows the store holds, and the snapshot of those rows.
//
// Invariants:
// - Loading never fails on one bad row or setting: a record without an id, a record or setting
//   that does not parse, is skipped with a warning and the rest loads. Skipped rows, and rows of
//   collections this version does not know, stay in the store untouched (they are not in the
//   snapshot, so no save deletes them).
// - Rows are read as they are: no upgrade, defaults or checks happen here.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/ledger/records.hpp"
#include "core/owner/snapshot.hpp"
#include "core/ports/row_store.hpp"

namespace oxbel::owner {

struct StoredDocument {
    ledger::LedgerPtr document;
    Snapshot snapshot;
    std::vector<std::string> warnings;  // console lines for what was skipped
};

// Collects the store's rows (pass it to `RecordStore::read`), then builds the document.
class StoredDocumentBuilder : public ports::StoredRowReader {
public:
    void row(const ports::RowView& row) override;
    void setting(std::string_view key, std::string_view valueText) override;
    StoredDocument finish() &&;

private:
    template <typename T>
    void append(std::vector<std::shared_ptr<const T>>& list, const ports::RowView& row);

    std::vector<ledger::TxPtr> transactions_;
    std::vector<ledger::AccountPtr> accounts_;
    std::vector<ledger::RecordPtr> holdings_, savingsAccounts_, loans_, pledges_;
    std::vector<ledger::Tombstone> tombstones_;
    json::Object settings_;
    // Records stored under another id than their own: their rows are not the document's rows.
    std::vector<ports::RecordKey> strayKeys_;
    std::unordered_set<const void*> strayRecords_;
    StoredDocument built_;
};

}  // namespace oxbel::owner
