#pragma once
// The import review: bank rows merged into the twins the user typed, or added beside them.
//
// Invariants:
// - Merging keeps the bank's row (its identity, amount, date, description and account) and moves
//   onto it what the user wrote: category, profile, notes, deductible and receipt, and the
//   transfer pair the typed row was a leg of. `mergedFrom` names the typed row.
// - Nothing is lost: every bank row is added (merged or as it came), and a typed row is removed
//   only when its pair was merged. A pair left undecided or "unsure" keeps both copies.
// - Applying is one change to the document: the rows added (after the learned-category pass)
//   and the typed rows deleted as a hand deletion deletes them, so a transfer pair is repaired the
//   same way; the caller takes one undo snapshot before it.
// - A receipt moved onto a merged row stays in use: the removed rows' receipts are handed back
//   for the orphan list, which keeps any a row still refers to.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/random_source.hpp"
#include "core/review/twins.hpp"

namespace oxbel::review {

enum class Decision { Merge, Unsure };
// Keyed by the typed row's id.
using Decisions = std::unordered_map<std::string, Decision>;

// The bank's row carrying what the user wrote on its twin.
ledger::TxPtr mergeTwin(const ledger::Transaction& incoming, const ledger::Transaction& manual);

// "Do it automatically": high confidence pairs merge, every other pair is unsure.
Decisions automaticDecisions(const Twins& twins);

struct ReviewOutcome {
    ledger::LedgerPtr ledger;
    std::vector<std::string> newIds;
    std::size_t merged = 0;
    std::size_t unsure = 0;
    std::vector<std::string> removedReceipts;  // the receipts the removed rows held
    bool transfersFound = false;                // the transfer review has pairs for the new rows
};

// `now` is the ISO time the added rows and the tombstones are stamped with; `random` makes an
// id for a bank row that came without one.
ReviewOutcome applyDecisions(const ledger::LedgerPtr& ledger, const Twins& twins, const Decisions& decisions,
                             std::string_view now, ports::RandomSource& random);

// "Imported 3 transactions · merged 1 you’d entered by hand automatically · 2 sent to your inbox".
std::string reviewToast(const ReviewOutcome& outcome, bool automatic);

// The "generic" notice's data for the pairs the user was unsure about; null when there were none.
json::Value unsureNotice(std::size_t unsure);

}  // namespace oxbel::review
