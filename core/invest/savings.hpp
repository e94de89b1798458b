#pragma once
// Savings accounts and commitments: the promises to move money into a savings goal, ticked off by
// the saving that shows up in the ledger; interest at current balances; what went into each
// investing account.
//
// Invariants:
// - Commitments are matched oldest first (by `created` as text); a transaction settles at most one
//   commitment. It settles one when it is a save or filed under "Savings", goes to the goal (its
//   destination, else its account, is the goal's name, or its description holds the name, ignoring
//   case), is dated on or after the commitment was made, and is at least the promised amount or
//   short of it by at most 2 % (495 meets 500, 489 does not).
// - Open commitments are ordered: those with a due date first by due date, then the rest by
//   `created`.
// - Interest compounds monthly for a year at the nominal rate, summed over accounts with a positive
//   rate and balance; none when no account has a positive rate.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::invest {

struct Commitment {
    ledger::RecordPtr record;
    std::string id;
    std::string goal;
    double amount = 0;
    std::string from;
    std::string created;
    std::string due;  // "" without a due date
    std::string matchedTx;
    bool done = false;
    std::string settledOn;
    bool overdue = false;
    std::optional<long long> daysLeft;
};

std::vector<Commitment> matchCommitments(const std::vector<ledger::RecordPtr>& commitments,
                                         const std::vector<ledger::TxPtr>& transactions, std::string_view today);
std::vector<Commitment> openCommitments(const std::vector<ledger::RecordPtr>& commitments,
                                        const std::vector<ledger::TxPtr>& transactions, std::string_view today);
double promisedTotal(const std::vector<Commitment>& open);

std::optional<double> savingsInterestPerYear(const std::vector<ledger::RecordPtr>& savingsAccounts);

struct AccountDeposit {
    ledger::AccountPtr account;
    double deposited = 0;
};
struct InvestmentDeposits {
    std::vector<AccountDeposit> accounts;  // the investing accounts, in list order
    double total = 0;
};
// Each investing account's derived balance, and their total plus the invested rows that moved
// between accounts that are not investing accounts.
InvestmentDeposits investmentDeposits(const std::vector<ledger::AccountPtr>& accounts,
                                      const std::vector<ledger::TxPtr>& transactions);

}  // namespace oxbel::invest
