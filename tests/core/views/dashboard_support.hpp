/*
 * Builds a LedgerData for tests from the given accounts and transactions. Holdings, savings
 * accounts, loans and pledges all share one empty collection, deleted is an empty tombstone list,
 * and settings are parsed from JSON text that defaults to an empty object.
 */
#pragma once
// A small ledger document for dashboard tests.

#include <vector>

#include "core/ledger/records.hpp"
#include "tests/core/support/fixtures.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::testing {

inline ledger::LedgerData ledgerOf(std::vector<ledger::AccountPtr> accounts,
                                   std::vector<ledger::TxPtr> transactions,
                                   std::string_view settings = "{}") {
    ledger::LedgerData data;
    data.transactions = ledger::makeCollection(std::move(transactions));
    data.accounts = ledger::makeCollection(std::move(accounts));
    data.holdings = data.savingsAccounts = data.loans = data.pledges =
        ledger::makeCollection(std::vector<ledger::RecordPtr>{});
    data.deleted = std::make_shared<const std::vector<ledger::Tombstone>>();
    data.settings = jsonOf(settings);
    return data;
}

}  // namespace oxbel::testing
