/*
 * Decides which rows still wait for a category and counts them. pendingKey turns away non-expense
 * rows, paired rows, rows not machine-categorised and rows whose merchant key is empty, and
 * returns the key otherwise. PendingCounter feeds each row through it, counting rows and distinct
 * keys, and countPending runs it over a whole list.
 */
#include "core/categorise/pending.hpp"

#include "core/categorise/decisions.hpp"
#include "core/categorise/merchant_key.hpp"
#include "core/ledger/classify.hpp"

namespace oxbel::categorise {

std::optional<std::string> pendingKey(const ledger::Transaction& tx) {
    if (tx.type != ledger::kExpense || ledger::isPaired(tx) || !isMachineCategorised(tx)) return std::nullopt;
    std::string key = merchantKey(tx.description);
    if (key.empty()) return std::nullopt;
    return key;
}

void PendingCounter::add(const ledger::Transaction& tx) {
    if (auto key = pendingKey(tx)) {
        ++rows_;
        keys_.insert(std::move(*key));
    }
}

PendingCount countPending(const std::vector<ledger::TxPtr>& transactions) {
    PendingCounter counter;
    for (const ledger::TxPtr& tx : transactions) counter.add(*tx);
    return counter.count();
}

}  // namespace oxbel::categorise
