#pragma once
// Which spending rows still wait for a category.
//
// Invariants:
// - A row is pending when it is an expense that is not a transfer leg, has a merchant, and its
//   category is missing or a machine guess. Rows the user or a merchant decision settled never
//   come back as pending.
// - The count runs on every change of the transactions list, so it computes one merchant key per
//   expense row and nothing more.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::categorise {

// The merchant key of a pending row; nothing when the row is not pending.
std::optional<std::string> pendingKey(const ledger::Transaction& tx);
inline bool isPending(const ledger::Transaction& tx) { return pendingKey(tx).has_value(); }

struct PendingCount {
    std::size_t merchants = 0;  // distinct merchant keys among pending rows
    std::size_t rows = 0;
};

// Counts pending rows one at a time, so a walk that reads every row for its own ends counts them
// on the way.
class PendingCounter {
public:
    void add(const ledger::Transaction& tx);
    PendingCount count() const { return {keys_.size(), rows_}; }

private:
    std::unordered_set<std::string> keys_;
    std::size_t rows_ = 0;
};

PendingCount countPending(const std::vector<ledger::TxPtr>& transactions);

}  // namespace oxbel::categorise
