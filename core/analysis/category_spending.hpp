#pragma once
// Spending per category over the rows a caller chose (a period, an account), for category
// reports.
//
// Invariants:
// - Only spending counts, as the flow summary defines it; a spending row without a category
//   counts under "Uncategorised".
// - Sums are taken in whole cents; a category appears only when it has spending.
// - Categories come sorted by name in the user's locale order, "Uncategorised" among them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::analysis {

struct CategorySpending {
    std::string category;
    std::int64_t cents = 0;
};

std::vector<CategorySpending> spendingByCategory(std::span<const ledger::TxPtr> transactions);

}  // namespace oxbel::analysis
