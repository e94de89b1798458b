#pragma once
// The account groups the editor offers. Manual accounts are those no bank feeds (neither
// `connectionId` nor `bankAccountId`): only they may be chosen by hand, because a fed account's
// rows come from the bank.

#include <string>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::transactions {

std::vector<ledger::AccountPtr> manualAccounts(const ledger::LedgerData& ledger);
// Manual accounts of a trading type.
std::vector<ledger::AccountPtr> tradingAccounts(const ledger::LedgerData& ledger);
// Manual accounts of any other type.
std::vector<ledger::AccountPtr> everydayAccounts(const ledger::LedgerData& ledger);
// The names of the ledger's savings accounts, in order.
std::vector<std::string> savingsAccountNames(const ledger::LedgerData& ledger);

}  // namespace oxbel::transactions
