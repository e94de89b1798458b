#pragma once
// A bank feed's rows against the ledger: rows the ledger already holds by bank id update their
// transaction when the bank changed it; the rest are fresh and go to the review.
//
// Invariants:
// - Only what the bank owns is updated (amount, date, description, type, status); the user's
//   category, profile, notes and receipt stay. A row the bank did not change is handed on as the
//   same record.

#include <span>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::feeds {

struct Reconciled {
    ledger::Collection<ledger::Transaction> transactions;
    std::size_t updated = 0;
    std::vector<json::Value> fresh;
};

Reconciled reconcile(const ledger::Collection<ledger::Transaction>& transactions, std::span<const json::Value> rows);

// "Up to date · <n> transaction<s> amended by your bank", or "Up to date. Nothing new from your
// bank." when none were.
std::string upToDateToast(std::size_t updated);

}  // namespace oxbel::feeds
