#pragma once
// Account balances and the due status of credit cards, derived from the ledger when asked.
//
// Invariants:
// - A balance is the starting balance (true at `balanceDate`, or before every row when there is
//   none) plus the money that moved through the account on or after that date, summed in whole
//   cents. A transfer row has no direction: it moves money only through fromAccount and
//   toAccount. A save row leaves its account and enters no account of the ledger.
// - A bank-reported balance (`apiBalance`) replaces the derived one; only everyday accounts make
//   up the total balance.
// - `today` is an input; nothing here reads a clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::pairing {

using BalanceMap = std::unordered_map<std::string, double>;

// The derived balances, row by row: for a caller that passes over the ledger anyway and would
// otherwise pay for a second pass. `accounts` must outlive it.
class RunningBalances {
public:
    explicit RunningBalances(const std::vector<ledger::AccountPtr>& accounts);
    void add(const ledger::Transaction& tx);
    BalanceMap balances() const;

private:
    void move(std::string_view accountId, const ledger::Transaction& tx, std::int64_t delta);

    struct Running {
        const ledger::Account* account;
        std::int64_t cents;
    };
    static constexpr std::size_t kScanned = 16;
    std::vector<Running> running_;
    std::unordered_map<std::string_view, std::size_t> at_;
};

// The derived balance per account id.
BalanceMap balances(const std::vector<ledger::AccountPtr>& accounts,
                    const std::vector<ledger::TxPtr>& transactions);
// The derived balance, or the bank's when the account has one.
BalanceMap currentBalances(const std::vector<ledger::AccountPtr>& accounts,
                           const std::vector<ledger::TxPtr>& transactions);
double totalBalance(const std::vector<ledger::AccountPtr>& accounts,
                    const std::vector<ledger::TxPtr>& transactions);
// The same two from derived balances already worked out (`RunningBalances::balances`).
BalanceMap currentBalances(const std::vector<ledger::AccountPtr>& accounts, BalanceMap derived);
double totalBalance(const std::vector<ledger::AccountPtr>& accounts, BalanceMap derived);
// Rows touching the account dated before its balance date (0 without one).
std::size_t rowsBeforeBalanceDate(const ledger::Account& account,
                                  const std::vector<ledger::TxPtr>& transactions);

struct CardStatus {
    double owing = 0;  // dollars, rounded to cents
    bool paidOff = true;
    std::optional<std::string> dueDate;  // YYYY-MM-DD
    std::optional<std::int64_t> daysLeft;
    bool dueSoon = false;
};
// Only for a credit card (kind "credit", type "bank" or none); none for any other account.
std::optional<CardStatus> creditCardStatus(const ledger::Account& account, double currentBalance,
                                           std::string_view today);
// The next due date on or after `today` for a due day 1 to 31 (held at the month's last day);
// none for any other due day or an unreadable today.
std::optional<std::string> nextDueDate(double dueDay, std::string_view today);
// "Paid off", or the owing text followed by " owing" and the due part; the caller formats the
// amount and the date.
std::string cardStatusText(const CardStatus& status, std::string_view owingText,
                           std::string_view dueDateText);

}  // namespace oxbel::pairing
