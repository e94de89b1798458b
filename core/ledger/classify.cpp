/*
 * Classifies one transaction from its stored type, category and transfer pairing, and every
 * predicate is a pure function of that row. counts is the shared gate: the earned, counted,
 * invested, saved, spending and deductible tests all pass through it, so a paired leg or a
 * transfer row drops out of each of those totals.
 */
#include "core/ledger/classify.hpp"

#include "core/ledger/categories.hpp"

namespace oxbel::ledger {

Direction direction(const Transaction& tx) { return directionOf(tx.type); }
bool isMoneyIn(const Transaction& tx) { return direction(tx) == Direction::In; }
bool isMoneyOut(const Transaction& tx) { return direction(tx) == Direction::Out; }

std::string_view effectiveType(const Transaction& tx) {
    // Only income filed under Transfer is retyped; an expense filed under Transfer keeps its
    // stored type.
    if (tx.type == kIncome && tx.category == "Transfer") return kReceived;
    return tx.type;
}

bool isPaired(const Transaction& tx) { return !tx.transferPairId.empty(); }
bool counts(const Transaction& tx) { return !isPaired(tx) && tx.type != kTransfer; }
bool isEarnedIncome(const Transaction& tx) { return effectiveType(tx) == kIncome && counts(tx); }
bool isReceived(const Transaction& tx) { return effectiveType(tx) == kReceived; }
bool isSent(const Transaction& tx) { return effectiveType(tx) == kSent; }
bool isCountedMoneyIn(const Transaction& tx) { return isMoneyIn(tx) && counts(tx); }
bool isCountedMoneyOut(const Transaction& tx) { return isMoneyOut(tx) && counts(tx); }

bool isInvested(const Transaction& tx) {
    // An expense filed under Investments is also a spending expense, because isSpendingExpense
    // tests only the type and counts.
    return counts(tx) &&
           (tx.type == kInvest || (tx.type == kExpense && tx.category == "Investments"));
}

bool isSaved(const Transaction& tx) {
    return counts(tx) && (tx.type == kSave || (tx.type == kExpense && tx.category == "Savings"));
}

bool isSpendingExpense(const Transaction& tx) { return tx.type == kExpense && counts(tx); }
bool isDeductibleExpense(const Transaction& tx) { return isSpendingExpense(tx) && tx.deductible; }

bool awaitsAccount(const Transaction& tx) {
    return tx.account == kUnassigned || tx.fromAccount == kUnassigned;
}

bool awaitsProfile(const Transaction& tx) {
    // Transfers, received money and save rows never wait for a profile, even when their profile is
    // Unassigned.
    return tx.profile == kUnassigned && (isEarnedIncome(tx) || isSpendingExpense(tx));
}

}  // namespace oxbel::ledger
