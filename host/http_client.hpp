#pragma once
// The host's HTTP client (libcurl), the one way the app reaches outside services.
//
// Invariants:
// - Only addresses on one of the allowed origins are reached; anything else fails before a
//   connection is made. https only, with the peer's certificate and name always verified. Plain
//   http only to a loopback host, and only when the policy allows it (tests and local stand-ins).
// - Redirects are not followed; a reply larger than `maxResponseBytes` fails; the whole exchange
//   has `timeout` to finish.
// - Nothing of a request or reply is logged, so tokens and secrets in headers never reach a log.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "core/ports/http_client.hpp"

namespace oxbel::host {

struct HttpPolicy {
    std::vector<std::string> origins;  // e.g. "https://sync.example.org"; compared as originOf gives them
    bool allowLoopbackHttp = false;
    std::chrono::milliseconds timeout{15000};
    std::size_t maxResponseBytes = 32u << 20;
};

class CurlHttpClient final : public ports::HttpClient {
public:
    explicit CurlHttpClient(HttpPolicy policy);
    Result<ports::HttpResponse> send(const ports::HttpRequest& request) override;

private:
    HttpPolicy policy_;
};

// Why `url` may not be reached under `policy`, or "" when it may.
std::string refusalOf(const HttpPolicy& policy, const std::string& url);

}  // namespace oxbel::host
