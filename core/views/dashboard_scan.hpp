#pragma once
// Everything the dashboard needs from the whole ledger, gathered in one pass: the ledger can hold
// a hundred thousand rows, and each pass over them costs more than all the cards together.
//
// Invariants:
// - "This month" is the calendar month of `today`; a transaction belongs to a month when its date
//   starts with that month's YYYY-MM. Month 0 is July of the financial year that contains today,
//   so today's month is always one of the twelve.
// - Newest rows: by date, then by the creation time in the id's first 11 characters (base 36).
// - Account balances are the derived ones of pairing::balances, gathered in the same pass.
// - Profile balances are counted money in minus counted money out, all time, in whole cents, per
//   profile name ("Personal" for a row without one).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ledger/records.hpp"
#include "core/pairing/balances.hpp"

namespace oxbel::views {

struct FinancialYearMonths {
    int financialYear = 0;
    std::array<std::string, 12> keys;  // "2024-07" … "2025-06"
    std::array<std::vector<ledger::TxPtr>, 12> transactions;
    int current = 0;                   // today's month
    const std::vector<ledger::TxPtr>& thisMonth() const { return transactions[static_cast<std::size_t>(current)]; }
    const std::string& thisMonthKey() const { return keys[static_cast<std::size_t>(current)]; }
};

struct DashboardScan {
    FinancialYearMonths months;
    std::unordered_map<std::string, std::int64_t> profileBalanceCents;
    pairing::BalanceMap accountBalances;  // derived, per account id
    std::vector<ledger::TxPtr> newest;  // newest first
};

// `today` must be a readable date (YYYY-MM-DD).
DashboardScan scanLedger(const std::vector<ledger::TxPtr>& transactions, std::string_view today,
                         const std::vector<ledger::AccountPtr>& accounts = {}, std::size_t newestCount = 6);

// The creation time an id carries in its first 11 characters: its leading base-36 digits, as
// parseInt reads them; 0 when it has none.
std::int64_t creationTimeOf(std::string_view id);

}  // namespace oxbel::views
