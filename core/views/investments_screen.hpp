#pragma once
// The "Investments & Savings" screen's view model: the portfolio and savings cards, the invest and
// save goals, each investing account with its holdings, the savings accounts with their goals and
// the commitments still open or lately kept.
//
// Invariants:
// - A holding is valued at its manual price, else its last fetched price, else its average cost
//   (marked as cost): a typed price always overrides a fetched one.
// - A commitment offers its from-account's payment link only when the link is http or https.
// - Every figure and text is built here; the page only lays it out.

#include <string_view>

#include "core/invest/trade_file.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

// `fetching`: a price fetch is running.
json::Value investmentsScreenJson(const ledger::LedgerData& ledger, std::string_view today, bool fetching);

// The trade-file dialog's preview: the summary, the new holdings, the first 8 trades that could
// not be applied and the first 5 rows that were not trades (each list closed by "and <n> more."),
// the duplicates sentence and the add button's label.
json::Value tradePreviewJson(const invest::TradeImport& result);

}  // namespace oxbel::views
