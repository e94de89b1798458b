#pragma once
// The current financial year's transactions, month by month, gathered in one pass so the
// dashboard's cards never scan the ledger once each.
//
// Invariants:
// - "This month" is the calendar month of `today`; a transaction belongs to a month when its date
//   starts with that month's YYYY-MM.
// - Month 0 is July of the financial year that contains today; today's month is always one of
//   the twelve.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::analysis {

struct FinancialYearMonths {
    int financialYear = 0;
    std::array<std::string, 12> keys;  // "2024-07" … "2025-06"
    std::array<std::vector<ledger::TxPtr>, 12> transactions;
    int current = 0;                   // today's month
    const std::vector<ledger::TxPtr>& thisMonth() const { return transactions[static_cast<std::size_t>(current)]; }
};

// `today` must be a readable date (YYYY-MM-DD).
FinancialYearMonths monthsOfFinancialYear(const std::vector<ledger::TxPtr>& transactions,
                                          std::string_view today);

}  // namespace oxbel::analysis
