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
#include <vector>

#include "core/base/result.hpp"

#include "core/ledger/records.hpp"
#include "core/owner/snapshot.hpp"

namespace oxbel::owner {

struct StoredDocument {
    ledger::LedgerPtr document;
    Snapshot snapshot;
    std::vector<std::string> warnings;  // console lines for what was skipped
};

// From the text the store's `read` gives; the parser's message when it is not JSON.
Result<StoredDocument> buildFromStoredText(std::string_view text);

}  // namespace oxbel::owner
