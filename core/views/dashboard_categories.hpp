#pragma once
// "Spending by category" for this month.
//
// Invariants:
// - Only spending counts; a transaction without a category counts under "Uncategorised".
// - Categories are sorted by amount, largest first (ties keep first appearance), and each keeps
//   one colour in the ring and the list: its built-in colour, or the next of a neutral palette.
// - Amounts are summed in whole cents.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::views {

struct CategorySpend {
    std::string name;
    std::string emoji;   // the built-in emoji, or ""
    std::string color;
    std::int64_t cents = 0;
    std::string amount;  // whole dollars, "$1,234"
    std::string exact;   // with cents, "$1,234.50" (the ring's tooltip)
    std::string share;   // of the month's spending, "42%"
};

struct CategoryBreakdown {
    std::vector<CategorySpend> categories;  // the ring shows the first six
    std::int64_t totalCents = 0;
    std::string empty;  // "No expenses this month." when there is no spending
};

CategoryBreakdown categoryBreakdown(const std::vector<ledger::TxPtr>& month);

}  // namespace oxbel::views
