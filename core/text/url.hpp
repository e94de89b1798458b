#pragma once
// Web addresses as the app reaches outside services: read strictly, so the address the host's
// HTTP client checks is the address it connects to.
//
// Invariants:
// - `parseUrl` accepts only http and https with a host; the scheme and host come back lower-case.
//   It refuses user information ("user@host"), backslashes, blanks, control characters and
//   anything outside printable ASCII anywhere, so no two readers can disagree on the host.
// - An origin is "scheme://host" plus ":port" only when the port is not the scheme's default; two
//   addresses on the same origin give the same text.
// - Loopback hosts are 127.0.0.1 to 127.255.255.255, ::1 and "localhost".

#include <optional>
#include <string>
#include <string_view>

namespace oxbel::text {

struct Url {
    std::string scheme;  // "http" or "https"
    std::string host;    // lower-case; an IPv6 address keeps its brackets
    int port = 0;        // the default port of the scheme when none is written
    std::string target;  // the path and query, "/" when empty; never the fragment
};

std::optional<Url> parseUrl(std::string_view text);
std::string originOf(const Url& url);
// The origin of `text`, or "" when it is not an address parseUrl accepts.
std::string originOf(std::string_view text);
bool isLoopbackHost(std::string_view host);
// Percent-encodes everything but the unreserved characters (letters, digits, "-._~"), so a value
// can stand as one path segment or one query value.
std::string percentEncode(std::string_view value);

}  // namespace oxbel::text
