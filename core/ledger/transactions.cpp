/*
 * Applies bank-feed rules to single transactions. A bank identity marks a row as locked, and that
 * decides which types the editor offers and whether the row may be deleted. The code also tests
 * whether a row refers to an account, and turns a paired leg back into a plain one.
 */
#include "core/ledger/transactions.hpp"

#include "core/ledger/account_kinds.hpp"

namespace oxbel::ledger {

std::optional<std::string> bankIdentity(const Transaction& tx) {
    // upId wins when both ids are present, and an empty id counts as absent.
    if (std::string_view upId = tx.data["upId"].asString(); !upId.empty()) return "upId:" + std::string(upId);
    if (std::string_view bankTxId = tx.data["bankTxId"].asString(); !bankTxId.empty())
        return "bankTxId:" + std::string(bankTxId);
    return std::nullopt;
}

bool isBankLocked(const Transaction& tx) { return bankIdentity(tx).has_value(); }

std::vector<const TxType*> typesOffered(const Transaction& tx) {
    std::vector<const TxType*> offered;
    Direction dir = directionOf(tx.type);
    for (const TxType& t : txTypes())
        if (!isBankLocked(tx) || (dir != Direction::None && t.direction == dir))
            offered.push_back(&t);
    return offered;
}

bool isDeletable(const Transaction& tx, const std::vector<AccountPtr>* accounts,
                 const json::Value* connections) {
    if (!isBankLocked(tx)) return true;
    if (!accounts) return false;
    // A locked row with no account may go only when the connections were given and their list is
    // empty.
    if (tx.account.empty()) return connections && connections->asArray().empty();
    for (const AccountPtr& a : *accounts)
        if (a->id == tx.account) return !isConnected(*a);
    if (!connections) return false;
    for (const json::Value& c : connections->asArray())
        if (c["label"].asString() == tx.account || c["id"].asString() == tx.account) return false;
    return true;
}

bool touchesAccount(const Transaction& tx, std::string_view ref) {
    return tx.account == ref || tx.fromAccount == ref || (tx.toAccount == ref && tx.type != kSave);
}

TxPtr dissolveLeg(const TxPtr& tx, std::optional<std::string_view> message) {
    TxPtr next = tx;
    Direction dir = directionOf(tx->type);
    // A transfer or unknown type has no direction and keeps its type; invest and save are out
    // types and become sent.
    if (dir == Direction::In) next = withType(next, kReceived);
    if (dir == Direction::Out) next = withType(next, kSent);
    next = without(without(next, "transferPairId"), "transferPairMode");
    next = withDeductible(next, false);
    if (message) next = withReviewIssue(next, *message);
    return next;
}

}  // namespace oxbel::ledger
