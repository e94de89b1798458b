#include "core/categorise/pending.hpp"

#include <unordered_set>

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

PendingCount countPending(const std::vector<ledger::TxPtr>& transactions) {
    PendingCount count;
    std::unordered_set<std::string> keys;
    for (const ledger::TxPtr& tx : transactions) {
        if (auto key = pendingKey(*tx)) {
            ++count.rows;
            keys.insert(std::move(*key));
        }
    }
    count.merchants = keys.size();
    return count;
}

}  // namespace oxbel::categorise
