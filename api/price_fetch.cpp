/*
 * Fetches prices on a worker the constructor starts, then hands all results, with the plan's
 * manual prices, to one store call; quoteHosts picks the hosts, quoteClient builds a client
 * limited to their origins, and the destructor joins the worker.
 */
#include "api/price_fetch.hpp"

#include <cstdlib>
#include <iostream>

#include "core/text/url.hpp"
#include "host/crash_hook.hpp"
#include "host/http_client.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::api {

namespace {

// The price of `ticker` from the first host that answers, or why none did.
Result<double> fetchPrice(ports::HttpClient& client, const std::vector<std::string>& hosts, const std::string& ticker) {
    std::string error = "no quote host";
    // Hosts are tried in order, but only a transport failure moves on: with hosts A and B, if A
    // times out and B answers 503 the result is "status 503"; an empty list gives "no quote host".
    for (const std::string& host : hosts) {
        auto answer = client.send({"GET", host + invest::quoteTarget(ticker), {}, {}});
        if (!answer) {
            error = answer.error();
            continue;
        }
        // Any status other than 200 ends the search at once; later hosts are not asked.
        if (answer->status != 200) return Result<double>::failure("status " + std::to_string(answer->status));
        return invest::quotePrice(answer->body);
    }
    return Result<double>::failure(error);
}

}  // namespace

PriceFetch::PriceFetch(std::shared_ptr<ports::HttpClient> client, std::vector<std::string> hosts, invest::PricePlan plan,
                       std::function<std::string()> now,
                       std::function<void(const std::vector<invest::PriceUpdate>&)> store)
    : worker_(host::startThread([this, client = std::move(client), hosts = std::move(hosts), plan = std::move(plan), now = std::move(now),
               store = std::move(store)] {
          // Manual prices come first, then each fetched price in request order, each stamped by
          // its own now() call.
          std::vector<invest::PriceUpdate> updates = plan.manual;
          for (const invest::PriceRequest& request : plan.requests) {
              auto price = fetchPrice(*client, hosts, request.ticker);
              if (price) updates.push_back({request.holdingId, *price, now()});
              else std::cerr << "Price fetch failed for " << request.ticker << ": " << price.error() << '\n';
          }
          store(updates);
          // Cleared only after store returns; running_ is declared before worker_, so it is
          // already true when this thread starts.
          running_ = false;
      })) {}

PriceFetch::~PriceFetch() {
    if (worker_.joinable()) worker_.join();
}

std::vector<std::string> quoteHosts() {
    // An empty OXBEL_QUOTE_HOST counts as unset here and falls back to the build's hosts.
    if (const char* host = std::getenv("OXBEL_QUOTE_HOST"); host && *host) return {host};
    return {std::begin(settings::kQuoteHosts), std::end(settings::kQuoteHosts)};
}

std::shared_ptr<ports::HttpClient> quoteClient(const std::vector<std::string>& hosts) {
    host::HttpPolicy policy;
    for (const std::string& h : hosts) policy.origins.push_back(text::originOf(h));
    // Only a host named at start-up for a stand-in may be plain http, and only on loopback.
    policy.allowLoopbackHttp = std::getenv("OXBEL_QUOTE_HOST") != nullptr;
    // Bounds each request, and so how long the destructor's join can wait for each host tried.
    policy.timeout = std::chrono::seconds(15);
    return std::make_shared<host::CurlHttpClient>(std::move(policy));
}

}  // namespace oxbel::api
