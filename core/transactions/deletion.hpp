#pragma once
// Deleting one transaction by hand, from the list or the editor.
//
// Invariants:
// - A deletion leaves a tombstone, so it reaches the store and every other copy of the ledger.
// - Deleting one leg of a transfer pair never leaves a half pair behind: the other leg turns
//   back into plain money received or sent. The exception is a leg that a merge folded into a
//   survivor (`mergedFrom`) carrying the same pair: there the pair check decides, because the
//   survivor may still be a sound leg of the pair.
// - A row the bank still feeds may not be deleted (it would come straight back); the rule is
//   `ledger::isDeletable`, and the ledger's own accounts and connections are what it is asked with.

#include <optional>
#include <string>
#include <string_view>

#include "core/ledger/records.hpp"

namespace oxbel::transactions {

// The document without the transaction `id`; `ledger` itself when there is none. `now` is an
// ISO time for the tombstone.
ledger::LedgerPtr deleteTransaction(const ledger::LedgerPtr& ledger, std::string_view id,
                                    std::string_view now);

// Whether the row may be deleted in this ledger, and why not when it may not.
bool mayDelete(const ledger::LedgerData& ledger, const ledger::Transaction& tx);
std::optional<std::string> deleteProblem(const ledger::LedgerData& ledger, const ledger::Transaction& tx);

// The toast after deleting `tx`: the other side of its pair changed type, so it says so; else "".
std::string_view deletedToast(const ledger::Transaction& tx);

}  // namespace oxbel::transactions
