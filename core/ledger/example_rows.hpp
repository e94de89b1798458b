#pragma once
// The example transactions the guided tour fills the ledger with while it runs.
//
// Invariants:
// - An example row is exactly a transaction whose id begins with "tour-"; nothing else is ever
//   treated as one, so a row the user saves during the tour (an ordinary id) stays.
// - Example rows never outlive the tour: `withoutExampleRows` removes them, and any tombstone
//   that names one, when the tour ends and again when the ledger loads (before anything else
//   reads the loaded document, so no later load step ever sees one).
// - Example rows never leave the device: whatever is written outside the store (a backup, and
//   any copy pushed to another device) is built from `withoutExampleRows` of the document.
// - Adding the rows adds only those whose ids are not in the ledger yet, so a second tour never
//   adds them twice.

#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::ledger {

inline constexpr std::string_view kExampleRowPrefix = "tour-";

bool isExampleRow(std::string_view transactionId);

// The twenty example rows, dated back from `today` (the local calendar day, YYYY-MM-DD), on the
// ledger's first two accounts and profiles.
std::vector<TxPtr> exampleRows(const LedgerData& ledger, std::string_view today);

// The ledger with the example rows it lacks put in front of its transactions.
LedgerPtr withExampleRows(const LedgerPtr& ledger, std::string_view today);

// The ledger without example rows and without tombstones of them; `ledger` itself when it holds
// neither.
LedgerPtr withoutExampleRows(const LedgerPtr& ledger);

}  // namespace oxbel::ledger
