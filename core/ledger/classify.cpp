#include "core/ledger/classify.hpp"

#include "core/ledger/categories.hpp"

namespace oxbel::ledger {

Direction direction(const Transaction& tx) { return directionOf(tx.type); }
bool isMoneyIn(const Transaction& tx) { return direction(tx) == Direction::In; }
bool isMoneyOut(const Transaction& tx) { return direction(tx) == Direction::Out; }

std::string_view effectiveType(const Transaction& tx) {
    if (tx.type == "income" && tx.category == "Transfer") return "received";
    return tx.type;
}

bool isPaired(const Transaction& tx) { return !tx.transferPairId.empty(); }
bool counts(const Transaction& tx) { return !isPaired(tx) && tx.type != "transfer"; }
bool isEarnedIncome(const Transaction& tx) { return effectiveType(tx) == "income" && counts(tx); }
bool isReceived(const Transaction& tx) { return effectiveType(tx) == "received"; }
bool isSent(const Transaction& tx) { return effectiveType(tx) == "sent"; }
bool isCountedMoneyIn(const Transaction& tx) { return isMoneyIn(tx) && counts(tx); }
bool isCountedMoneyOut(const Transaction& tx) { return isMoneyOut(tx) && counts(tx); }

bool isInvested(const Transaction& tx) {
    return counts(tx) &&
           (tx.type == "invest" || (tx.type == "expense" && tx.category == "Investments"));
}

bool isSaved(const Transaction& tx) {
    return counts(tx) && (tx.type == "save" || (tx.type == "expense" && tx.category == "Savings"));
}

bool isSpendingExpense(const Transaction& tx) { return tx.type == "expense" && counts(tx); }
bool isDeductibleExpense(const Transaction& tx) { return isSpendingExpense(tx) && tx.deductible; }

bool awaitsAccount(const Transaction& tx) {
    return tx.account == kUnassigned || tx.fromAccount == kUnassigned;
}

bool awaitsProfile(const Transaction& tx) {
    return tx.profile == kUnassigned && (isEarnedIncome(tx) || isSpendingExpense(tx));
}

}  // namespace oxbel::ledger
