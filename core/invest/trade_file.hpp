#pragma once
// Reading a broker's CSV of trade confirmations into the holdings: each buy a parcel, each sell a
// disposal matched first-in first-out, as if the trades had been entered by hand.
//
// Invariants:
// - The file must name its columns in a header row; a bare column of numbers is never guessed at.
// - Trades already recorded are counted as a multiset of keys (side, date, units and price):
//   a key the holding holds j times absorbs the first j copies of it in the file, so importing a
//   file again adds nothing while two identical fills of one order both stay parcels.
// - Every parcel and disposal made here carries its key as `importKey`, which corporate actions
//   never rewrite, so a file imported again after a split, a return of capital or a reinvestment
//   still finds its trades. Records entered by hand are keyed by what they hold now.
// - Nothing is stored here: the caller stores the holdings named in `changed` in one write.
// - Trades are applied by date (buys before sells on one day, then by line), each sale planned
//   over the holding as the file's earlier trades left it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/invest/holding.hpp"

namespace oxbel::invest {

struct Trade {
    int line = 0;  // the header is line 1; blank rows are not counted
    std::string date;
    std::string ticker;  // normalised
    std::string side;    // "buy" or "sell"
    double units = 0;
    double price = 0;
    double fees = 0;
    bool derived = false;  // the price was worked out from the value
};

struct FailedTrade {
    Trade trade;
    std::string reason;
};

struct SkippedRow {
    int line = 0;
    std::string reason;
    std::vector<std::string> cells;
};

struct TradeReport {
    int bought = 0;
    int sold = 0;
    int read = 0;
    std::vector<std::string> created;
    std::vector<Trade> duplicates;
    std::vector<FailedTrade> failed;
    std::vector<SkippedRow> skipped;
};

struct TradeOptions {
    std::string account;  // for new holdings; "" when there is none
    std::string taxTreatment = "cgt";
};

struct TradeImport {
    std::string error;  // the file could not be read; `report.skipped` may say why
    std::vector<Holding> holdings;
    std::vector<std::size_t> changed;  // indices into `holdings` of those added to or created
    TradeReport report;
    std::string summary;
};

// `nextId` names each new holding, parcel and disposal.
TradeImport importTradeFile(std::string_view bytes, const std::vector<Holding>& holdings, const TradeOptions& options,
                            const std::function<std::string()>& nextId);

// Trimmed, upper case, without one trailing ".AX", ".ASX" or ".AU".
std::string normaliseTicker(std::string_view ticker);
// "buy|2024-03-01|100.000000|45.120000"
std::string tradeKey(std::string_view side, std::string_view date, double units, double price);

}  // namespace oxbel::invest
