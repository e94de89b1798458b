/*
 * Buckets the transactions of the financial year that contains today into twelve months, July
 * first, and records each month's YYYY-MM key and the index of today's month. today's month and
 * financial year are dereferenced unchecked, so an unreadable today breaks this.
 */
#include "core/analysis/dashboard_months.hpp"

#include "core/dates/dates.hpp"
#include "core/periods/periods.hpp"

namespace oxbel::analysis {

namespace {

// Example: July (7) gives 12 % 12 = 0, January gives 6, and June gives 11.
int monthIndex(int month) { return (month + 5) % 12; }  // July → 0 … June → 11

}  // namespace

FinancialYearMonths monthsOfFinancialYear(const std::vector<ledger::TxPtr>& transactions,
                                          std::string_view today) {
    FinancialYearMonths fy;
    auto now = dates::yearMonthOf(today);
    fy.financialYear = *periods::financialYearOf(today);
    fy.current = monthIndex(now->month);
    for (int i = 0; i < 12; ++i)
        fy.keys[static_cast<std::size_t>(i)] = dates::monthKey(fy.financialYear + (i >= 6 ? 1 : 0), (i + 6) % 12 + 1);
    for (const ledger::TxPtr& tx : transactions) {
        auto ym = dates::yearMonthOf(tx->date);
        if (ym && periods::financialYearOf(tx->date) == fy.financialYear)
            fy.transactions[static_cast<std::size_t>(monthIndex(ym->month))].push_back(tx);
    }
    return fy;
}

}  // namespace oxbel::analysis
