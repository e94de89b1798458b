#pragma once
// Money in and money out of a list of transactions, summed the one way every screen sums them.
//
// Invariants:
// - Classes come from the ledger's predicates; the only class of its own is "spending": a counted
//   expense whose category is none of Investments, Savings, Transfer and Income.
// - Every sum is taken in whole cents and only then turned back into dollars, so 0.1 + 0.2 is 0.3.
// - The caller chooses the rows (period, account); nothing here looks at dates or accounts.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/ledger/records.hpp"

namespace oxbel::analysis {

// Investments, Savings, Transfer and Income file money moved, not money spent.
bool isSpendingCategory(std::string_view category);
bool isSpending(const ledger::Transaction& tx);

struct FlowSummary {
    double moneyIn = 0;
    double moneyOut = 0;
    double earnedIncome = 0;
    double received = 0;
    double sent = 0;
    double spent = 0;
    double invested = 0;
    double saved = 0;
    double netCashFlow = 0;
};

FlowSummary flowSummary(std::span<const ledger::TxPtr> transactions);

// Money in and money out alone, summed row by row, for a caller that walks rows of its own (the
// transactions list sums them as it filters); flowSummary's figures are these sums.
class InOutSums {
public:
    void add(const ledger::Transaction& tx);
    double moneyIn() const;
    double moneyOut() const;
    double netCashFlow() const;  // in less out, in cents first

private:
    std::int64_t in_ = 0;
    std::int64_t out_ = 0;
};

}  // namespace oxbel::analysis
