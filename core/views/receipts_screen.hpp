#pragma once
// The Receipts screen: every transaction with a receipt image, by month, narrowed by account and
// profile, with each month's count, deductible count and total.
//
// Invariants:
// - A stored filter that no receipted row offers any more is answered reset to empty, so the page
//   writes the reset back to its view state.
// - Months are ordered newest first by their key (an unreadable date gives the empty key); a
//   month's rows newest first; a month's total is the sum of absolute amounts, in whole cents.
// - Only a deductible expense is tagged and counted deductible; every receipted row is listed.

#include <set>
#include <string>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct ReceiptsRequest {
    std::string account;  // "" for all accounts
    std::string profile;  // "" for all profiles
    std::set<std::string> openMonths;
    std::string dateFormat;
};

// The screen's view model (see ui/src/viewmodels.ts, `ReceiptsView`).
json::Value receiptsScreen(const ledger::LedgerData& ledger, const ReceiptsRequest& request);

// The viewer's header for one row (`ReceiptViewerView`): the title and the date, amount and
// category line.
json::Value receiptViewer(const ledger::Transaction& tx, std::string_view dateFormat);

}  // namespace oxbel::views
