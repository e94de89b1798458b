/*
 * Matches feed rows to ledger transactions by their string `bankTxId`. A map from id to row is
 * built first. Each transaction that finds its row takes the bank-owned fields and removes that
 * row from the map. Any ids still in the map afterwards mark the fresh rows, and the toast reports
 * how many records changed.
 */
#include "core/feeds/feed_sync.hpp"

#include <unordered_map>

#include "core/ledger/document.hpp"

namespace oxbel::feeds {

Reconciled reconcile(const ledger::Collection<ledger::Transaction>& transactions, std::span<const json::Value> rows) {
    std::unordered_map<std::string, const json::Value*> byBankId;
    // A later row with the same id replaces an earlier one in the map.
    for (const json::Value& row : rows) byBankId[std::string(row["bankTxId"].asString())] = &row;
    Reconciled out;
    out.transactions = ledger::mapped(transactions, [&](const ledger::TxPtr& tx) {
        const json::Value& id = tx->data["bankTxId"];
        // A transaction whose `bankTxId` is missing or not a string is never matched.
        const auto found = id.isString() ? byBankId.find(std::string(id.asString())) : byBankId.end();
        if (found == byBankId.end()) return tx;
        const json::Value& row = *found->second;
        ledger::TxPtr next = tx;
        for (std::string_view key : {"amount", "date", "description", "type", "status"})
            if (const json::Value* value = row.find(key)) next = ledger::with(next, key, *value);
        // Erasing the row means a second transaction with the same id keeps its record as it was,
        // and the row is not counted as fresh.
        byBankId.erase(found);
        // A transaction is counted only when the record handed back is a different pointer from
        // the one it started with.
        if (next != tx) ++out.updated;
        return next;
    });
    for (const json::Value& row : rows)
        if (byBankId.contains(std::string(row["bankTxId"].asString()))) out.fresh.push_back(row);
    return out;
}

std::string upToDateToast(std::size_t updated) {
    if (!updated) return "Up to date. Nothing new from your bank.";
    // An input of 1 gives "1 transaction amended"; 3 gives "3 transactions amended".
    return "Up to date · " + std::to_string(updated) + " transaction" + (updated == 1 ? "" : "s") + " amended by your bank";
}

}  // namespace oxbel::feeds
