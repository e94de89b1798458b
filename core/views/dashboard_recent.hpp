#pragma once
// The dashboard's "Recent transactions": the six newest rows, ready to show.
//
// Invariants:
// - Newest first by date; rows of one day by creation time, which the first 11 characters of an
//   id carry in base 36.
// - Descriptions show the user's merchant alias (by containment), accounts their names; amounts
//   carry their direction: "+$" for money in, "-$" for money out, a plain "$" for a transfer.

#include <string>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct RecentRow {
    std::string id;
    std::string dateLong;   // in the user's date format
    std::string dateShort;
    std::string description;
    bool deductible = false;
    std::string notes;
    std::string account;    // "Everyday → Saver" for a transfer
    std::string category;
    std::string profile;
    std::string profileColor;  // "" for "Unassigned", which has its own grey pill
    std::string amount;
    std::string tone;          // "transfer", "in" or "out"
};

// The rows for `newest` (the newest transactions, newest first, see scanLedger); none when the
// ledger has no transactions: the table then reads "No transactions yet.".
std::vector<RecentRow> recentRows(const std::vector<ledger::TxPtr>& newest, const ledger::LedgerData& ledger,
                                  std::string_view dateFormat);

}  // namespace oxbel::views
