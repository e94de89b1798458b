#pragma once
// Leaving out the rows of a statement that the ledger already holds.
//
// Invariants:
// - Duplicates are counted, not merely recognised: a key that the file holds k times and the
//   ledger j times adds k − j rows (none when j ≥ k). Importing a file again, or a statement that
//   overlaps an earlier one, adds nothing twice, while two real identical purchases on one day
//   (two coffees) are both kept.
// - The rows kept are the file's last k − j of each key, in file order; which copies are dropped
//   does not matter, as copies are alike in everything the key holds.
// - A row carrying the bank's id of the transaction (the "fitId" member an OFX or QFX file gives)
//   is matched by that id instead, within its account: it is a duplicate when the ledger, or an
//   earlier row of the file, holds a row of the same account and fitId. Two rows with fitIds are
//   never matched by key, so a file imported again adds nothing even where two of its rows are
//   alike in everything else, while rows of different fitIds all import. Between a row with a
//   fitId and one without (typed, or from a CSV or PDF statement), the key count above decides.

#include <cstddef>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::import {

struct FreshRows {
    std::vector<ledger::TxPtr> rows;
    std::size_t duplicates = 0;
};

FreshRows withoutDuplicates(const std::vector<ledger::TxPtr>& existing,
                            std::vector<ledger::TxPtr> imported);

}  // namespace oxbel::import
