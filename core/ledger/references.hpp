#pragma once
// Account references held as names rather than ids.
//
// Invariants:
// - Older data may name an account in `account`, `fromAccount`, `toAccount` (never a save's),
//   a holding's `account` or a pledge's `from`. A name becomes the account's id only when exactly
//   one account has that name; an ambiguous or unknown name is left as it is, never guessed.
// - Normalising changes only the records it maps and hands everything else on as the same object.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::ledger {

// Run on load, after every merge and on restore.
LedgerPtr normaliseAccountReferences(const LedgerPtr& ledger);

// Every account reference of the ledger (the fields above) passed through `remap`, which answers
// the new value or null to keep it; records with no change stay the same objects.
using ReferenceRemap = std::function<const std::string*(std::string_view ref)>;
LedgerPtr remapAccountReferences(const LedgerPtr& ledger, const ReferenceRemap& remap);

// Names in transactions' `account` and `fromAccount` that are no account's id, not "Unassigned"
// and no connection's label, with the number of transactions using each, in locale order.
struct GhostName {
    std::string name;
    std::size_t transactions = 0;
    friend bool operator==(const GhostName&, const GhostName&) = default;
};
std::vector<GhostName> ghostNames(const LedgerData& ledger);

// The accounts that matter: connected, used by a transaction's `account` or `toAccount` by id or
// name, or holding a starting balance (non-zero, or with a day).
std::vector<AccountPtr> accountsInUse(const LedgerData& ledger);

// First-run set-up offering `proposals`: the accounts in use, then the proposals with new names
// (a proposal whose name a kept account has is dropped; the set-up refuses such a card first).
std::vector<AccountPtr> accountsWorthKeeping(const LedgerData& ledger,
                                             const std::vector<AccountPtr>& proposals);

}  // namespace oxbel::ledger
