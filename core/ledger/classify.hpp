#pragma once
// How every screen classifies a transaction. Rules that count money use these and never a variant
// of their own, so income, spending and the transfer exclusions agree on every screen.
//
// Invariants:
// - A paired leg (it carries a transferPairId) and a row of type "transfer" never count: moving
//   money between one's own accounts is neither income nor spending.
// - An income row filed under "Transfer" is money received, not earned, and still counts.

#include <string_view>

#include "core/ledger/records.hpp"
#include "core/ledger/types.hpp"

namespace oxbel::ledger {

Direction direction(const Transaction& tx);
bool isMoneyIn(const Transaction& tx);
bool isMoneyOut(const Transaction& tx);
// "received" for income filed under "Transfer", otherwise the stored type.
std::string_view effectiveType(const Transaction& tx);
bool isPaired(const Transaction& tx);
bool counts(const Transaction& tx);
bool isEarnedIncome(const Transaction& tx);
bool isReceived(const Transaction& tx);
bool isSent(const Transaction& tx);
bool isCountedMoneyIn(const Transaction& tx);
bool isCountedMoneyOut(const Transaction& tx);
bool isInvested(const Transaction& tx);
bool isSaved(const Transaction& tx);
bool isSpendingExpense(const Transaction& tx);
bool isDeductibleExpense(const Transaction& tx);

// A row waits for an account when `account` or `fromAccount` is "Unassigned".
bool awaitsAccount(const Transaction& tx);
// A row waits for a profile when its profile is "Unassigned" and it is earned income or spending.
bool awaitsProfile(const Transaction& tx);

}  // namespace oxbel::ledger
