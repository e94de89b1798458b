#pragma once
// Outside services (the sync server, market quotes, bank APIs, the update feed) are reached only
// through this interface. The host's client decides which addresses may be reached at all; the
// core decides what a reply means.
//
// Invariants:
// - A failure means no HTTP answer arrived: the address was refused by the client's rules, the
//   connection or TLS failed, the time limit passed, or the reply was larger than allowed. Any
//   answer, whatever its status, is a success here.
// - Redirects are never followed: a 3xx comes back as it is.
// - Calls block; callers run them on a worker thread, never on the command thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace oxbel::ports {

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
};

struct HttpResponse {
    int status = 0;
    std::vector<HttpHeader> headers;  // names lower-case, in the order received
    std::string body;

    // The first header of that name (any case), if any.
    std::optional<std::string> header(std::string_view name) const;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual Result<HttpResponse> send(const HttpRequest& request) = 0;
};

}  // namespace oxbel::ports
