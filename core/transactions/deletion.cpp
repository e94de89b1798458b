/*
 * Removes one transaction and keeps its transfer pair consistent. deleteTransaction tombstones the
 * row through ledger::deleteTransactions. Then it either reruns the pair check over all
 * transactions or dissolves the remaining legs that carry the removed pair id. mayDelete and
 * deleteProblem gate the action, and deletedToast words the result.
 */
#include "core/transactions/deletion.hpp"

#include "core/ledger/classify.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/transactions.hpp"
#include "core/pairing/transfer_pairing.hpp"

namespace oxbel::transactions {

namespace {

// Looks for a row folded from the removed one that still carries its pair id. It is only reached
// with a non-empty pair id.
bool survivorKeepsPair(const ledger::LedgerData& ledger, const ledger::Transaction& removed) {
    for (const ledger::TxPtr& tx : ledger::items(ledger.transactions))
        if (tx->data["mergedFrom"].asString() == removed.id && tx->transferPairId == removed.transferPairId) return true;
    return false;
}

}  // namespace

ledger::LedgerPtr deleteTransaction(const ledger::LedgerPtr& ledger, std::string_view id,
                                    std::string_view now) {
    const ledger::TxPtr removed = ledger::findTransaction(*ledger, id);
    if (!removed) return ledger;
    // Deletion runs first, so both the pair check and the dissolve below see the document without
    // the removed row.
    ledger::LedgerPtr next = ledger::deleteTransactions(ledger, {removed->id}, now);
    if (removed->transferPairId.empty()) return next;
    if (survivorKeepsPair(*next, *removed))
        return ledger::withCollection(next, &ledger::LedgerData::transactions,
                                      pairing::pairCheck(next->transactions));
    // Every remaining row that shares the pair id is dissolved, not just the first one found.
    auto dissolve = [&](const ledger::TxPtr& tx) {
        return tx->transferPairId == removed->transferPairId ? ledger::dissolveLeg(tx) : tx;
    };
    return ledger::withCollection(next, &ledger::LedgerData::transactions,
                                  ledger::mapped(next->transactions, dissolve));
}

bool mayDelete(const ledger::LedgerData& ledger, const ledger::Transaction& tx) {
    return ledger::isDeletable(tx, &ledger::items(ledger.accounts), &ledger.settings["apiConnections"]);
}

std::optional<std::string> deleteProblem(const ledger::LedgerData& ledger, const ledger::Transaction& tx) {
    if (mayDelete(ledger, tx)) return std::nullopt;
    return "Synced from your bank, so it can\u2019t be deleted here. Remove the account in Settings to remove it.";
}

// Asks isPaired of the row passed in, not of the ledger, so it is given the row as it stood before
// deletion.
std::string_view deletedToast(const ledger::Transaction& tx) {
    return ledger::isPaired(tx) ? "Transaction deleted. The other side is now Received or Sent. Undo restores both." : "";
}

}  // namespace oxbel::transactions
