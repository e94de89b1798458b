#pragma once
// Market prices fetched on a thread of their own: one holding at a time through the host's HTTP
// client, so a slow quote service never holds the command thread. The answers are applied by
// holding id, through the session, onto the holdings as they are when the fetch ends.
//
// Invariants:
// - At most one fetch runs; `running` says so until its prices are stored.
// - A failed request, an answer that is not JSON or carries no price (or 0) leaves that holding
//   as it was; the failure goes to the console as "Price fetch failed for <ticker>: <error>".
// - Destroying a fetch waits for its thread (each request ends within the client's time limit).

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/invest/prices.hpp"
#include "core/ports/http_client.hpp"

namespace oxbel::api {

class LedgerSession;

class PriceFetch {
public:
    // `store` is called on the fetch's thread with the updates, when every request has ended.
    PriceFetch(std::shared_ptr<ports::HttpClient> client, std::vector<std::string> hosts,
               invest::PricePlan plan, std::function<std::string()> now,
               std::function<void(const std::vector<invest::PriceUpdate>&)> store);
    ~PriceFetch();
    PriceFetch(const PriceFetch&) = delete;
    PriceFetch& operator=(const PriceFetch&) = delete;

    bool running() const { return running_; }

private:
    std::atomic<bool> running_{true};
    std::thread worker_;
};

// The quote hosts: OXBEL_QUOTE_HOST when set (a loopback stand-in may be plain http), else the
// build's hosts.
std::vector<std::string> quoteHosts();
// The host's client allowed to reach `hosts` only.
std::shared_ptr<ports::HttpClient> quoteClient(const std::vector<std::string>& hosts);

}  // namespace oxbel::api
