#pragma once
// Market prices: the quote request for a holding, the price read from the service's answer, and
// the fetched prices applied onto the holdings.
//
// Invariants:
// - A holding is valued at its manual price, else its last fetched price, else none (the caller
//   falls back to the average cost): a typed price always overrides a fetched one.
// - A holding with a manual price is never requested; its last price becomes the manual price and
//   its fetch time is left alone.
// - Only a price that is a finite number above 0 is taken; anything else leaves the holding as it
//   was.
// - Prices are applied by holding id onto the holdings as they are when the answers arrive, and
//   only the two price fields change: a sale, a dividend or an edit made while the fetch ran is
//   kept. A holding deleted meanwhile stays deleted.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/invest/holding.hpp"

namespace oxbel::invest {

std::optional<double> marketPrice(const Holding& holding);

// "/v8/finance/chart/<ticker encoded as a path segment>?interval=1d&range=1d"
std::string quoteTarget(std::string_view ticker);
// The price in the answer's chart.result[0].meta.regularMarketPrice, or why there is none.
Result<double> quotePrice(std::string_view body);

struct PriceUpdate {
    std::string holdingId;
    double price = 0;
    std::string fetchedAt;  // ISO time; "" keeps the holding's (a manual price)
};

struct PriceRequest {
    std::string holdingId;
    std::string ticker;
};
struct PricePlan {
    std::vector<PriceRequest> requests;  // one at a time, in list order
    std::vector<PriceUpdate> manual;     // applied without a request
};
// What pricing the holdings of the account `accountId` takes.
PricePlan pricePlan(const std::vector<Holding>& holdings, std::string_view accountId);

// The stored holdings with the updates applied; records that did not change are handed back as
// the same pointers.
std::vector<ledger::RecordPtr> withPrices(const std::vector<ledger::RecordPtr>& holdings,
                                          const std::vector<PriceUpdate>& updates);

}  // namespace oxbel::invest
