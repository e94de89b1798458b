#pragma once
// Merchants filed from a list of `merchant,category` lines, as the headless `categorise` reads
// them: each line files every row still waiting on that merchant, as choosing a category for all
// of a merchant's card in the categorising deck does, and remembers the merchant for later imports.
//
// Invariants:
// - A list is used whole or not at all: a line that names no merchant, or a category that is not
//   one of the choices, refuses the list, naming the first such line.
// - Categories are matched ignoring case and stored in the user's own spelling.
// - A later line for the same merchant wins, for the rows and for what is remembered.

#include <cstddef>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/categorise/rules.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::categorise {

struct Filing {
    std::string key;       // the merchant key
    std::string category;  // in the user's spelling
};

// The list's lines (cells as read from CSV; a first line "merchant,category" is a header) as
// filings under `choices`; the error names the first line that cannot be used.
Result<std::vector<Filing>> readFilings(const std::vector<std::vector<std::string>>& lines,
                                        const CategoryNames& choices);

struct MerchantsFiled {
    ledger::LedgerPtr ledger;
    std::size_t rows = 0;  // rows filed
};

// The ledger with every row waiting on each filing's merchant filed under its category, and
// every filing's merchant remembered in `merchantCategories`.
MerchantsFiled fileMerchants(const ledger::LedgerPtr& ledger, const std::vector<Filing>& filings);

}  // namespace oxbel::categorise
