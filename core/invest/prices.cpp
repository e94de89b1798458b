/*
 * Values holdings and prepares, reads and applies price quotes, while the fetching itself is left
 * to the caller. pricePlan splits an account's holdings into quote requests and manual updates.
 * quoteTarget builds each request's path, and quotePrice reads the price from the answer or says
 * why there is none. withPrices writes the resulting updates onto the stored records by holding
 * id.
 */
#include "core/invest/prices.hpp"

#include <cmath>
#include <unordered_map>

#include "core/text/url.hpp"

namespace oxbel::invest {

std::optional<double> marketPrice(const Holding& holding) {
    // Any stored manual price, whatever its value, is answered before the last fetched one.
    if (holding.manualPrice) return holding.manualPrice;
    return holding.lastPrice;
}

std::string quoteTarget(std::string_view ticker) {
    // The ticker is percent-encoded so that it forms a single path segment.
    return "/v8/finance/chart/" + text::percentEncode(ticker) + "?interval=1d&range=1d";
}

Result<double> quotePrice(std::string_view body) {
    using R = Result<double>;
    auto parsed = json::parse(body);
    if (!parsed) return R::failure("not JSON: " + parsed.error);
    const auto results = (*parsed.value)["chart"]["result"].asArray();
    if (results.empty()) return R::failure("no price in the answer");
    const json::Value& price = results[0]["meta"]["regularMarketPrice"];
    // A missing, non-numeric or non-finite price is reported as no price; zero or negative prices
    // get their own message, which includes the number.
    if (!price.isNumber() || !std::isfinite(price.asNumber())) return R::failure("no price in the answer");
    if (!(price.asNumber() > 0)) return R::failure("a price of " + json::numberToString(price.asNumber()));
    return price.asNumber();
}

PricePlan pricePlan(const std::vector<Holding>& holdings, std::string_view accountId) {
    PricePlan plan;
    for (const Holding& h : holdings) {
        // Only holdings whose account equals `accountId` take part.
        if (h.account != accountId) continue;
        // A manual update carries an empty fetch time, so withPrices leaves the holding's fetch
        // time as it was.
        if (h.manualPrice) plan.manual.push_back({h.id, *h.manualPrice, ""});
        else plan.requests.push_back({h.id, h.ticker});
    }
    return plan;
}

std::vector<ledger::RecordPtr> withPrices(const std::vector<ledger::RecordPtr>& holdings,
                                          const std::vector<PriceUpdate>& updates) {
    std::unordered_map<std::string_view, const PriceUpdate*> byId;
    // When one holding has several updates, the later one wins. The pointers into `updates` are
    // used only during this call.
    for (const PriceUpdate& u : updates) byId[u.holdingId] = &u;
    std::vector<ledger::RecordPtr> out;
    out.reserve(holdings.size());
    for (const ledger::RecordPtr& r : holdings) {
        // Updates whose id matches no record are ignored, so a holding deleted meanwhile is not
        // brought back.
        auto found = byId.find(r->id);
        if (found == byId.end()) {
            out.push_back(r);
            continue;
        }
        ledger::RecordPtr next = ledger::with(r, "lastPrice", found->second->price);
        if (!found->second->fetchedAt.empty()) next = ledger::with(next, "lastPriceFetched", found->second->fetchedAt);
        out.push_back(next);
    }
    return out;
}

}  // namespace oxbel::invest
