/*
 * Parses http and https URLs into scheme, lower-cased host, port and request target. It rejects
 * user info, bytes outside printable ASCII and backslashes. `originOf` rebuilds scheme, host and
 * any non-default port from the parse. Alongside are a loopback-host test and a byte-wise
 * percent-encoder for query values.
 */
#include "core/text/url.hpp"

#include <algorithm>
#include <charconv>

namespace oxbel::text {
namespace {

bool isSafeByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && c != '\\';
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return lowerAscii(c); });
    return out;
}

int defaultPort(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

bool isHostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool validHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        return std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.';
        });
    }
    return std::all_of(host.begin(), host.end(), isHostByte);
}

std::optional<int> readPort(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc{} || end != digits.data() + digits.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

}  // namespace

std::optional<Url> parseUrl(std::string_view text) {
    // Spaces, control bytes, non-ASCII bytes and backslashes anywhere reject the whole text.
    if (text.empty() || !std::all_of(text.begin(), text.end(), isSafeByte)) return std::nullopt;
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    Url url;
    url.scheme = lowerAscii(text.substr(0, schemeEnd));
    if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
    std::string_view rest = text.substr(schemeEnd + 3);
    // The fragment is dropped first, so a '/' or '?' inside it never ends the authority.
    rest = rest.substr(0, rest.find('#'));
    const auto authorityEnd = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, authorityEnd);
    // Any user-info part ("user@host") is refused outright.
    if (authority.find('@') != std::string_view::npos) return std::nullopt;
    std::string_view hostPart = authority;
    std::string_view portPart;
    const auto colon = authority.rfind(':');
    const auto bracket = authority.rfind(']');
    // Only a colon after the last ']' starts a port. "[::1]" stays whole, while "[::1]:8080"
    // splits into host and port 8080.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        hostPart = authority.substr(0, colon);
        portPart = authority.substr(colon + 1);
    }
    url.host = lowerAscii(hostPart);
    if (!validHost(url.host)) return std::nullopt;
    if (portPart.empty()) {
        // A colon with nothing after it, as in "example.com:", is refused rather than given the
        // default port.
        if (colon != std::string_view::npos && hostPart.size() != authority.size()) return std::nullopt;
        url.port = defaultPort(url.scheme);
    } else {
        const auto port = readPort(portPart);
        if (!port) return std::nullopt;
        url.port = *port;
    }
    // No path gives "/". A bare query such as "?a=1" becomes "/?a=1" below.
    url.target = authorityEnd == std::string_view::npos ? "/" : std::string(rest.substr(authorityEnd));
    if (url.target.front() == '?') url.target.insert(url.target.begin(), '/');
    return url;
}

std::string originOf(const Url& url) {
    std::string origin = url.scheme + "://" + url.host;
    if (url.port != defaultPort(url.scheme)) origin += ":" + std::to_string(url.port);
    return origin;
}

std::string originOf(std::string_view text) {
    const auto url = parseUrl(text);
    // Text that does not parse has the empty origin.
    return url ? originOf(*url) : std::string();
}

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    if (!host.starts_with("127.")) return false;
    int parts = 0;
    std::string_view rest = host;
    while (!rest.empty()) {
        const auto dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || error != std::errc{} || end != part.data() + part.size() ||
            value > 255) {
            return false;
        }
        ++parts;
        if (dot == std::string_view::npos) break;
        rest = rest.substr(dot + 1);
        if (rest.empty()) return false;
    }
    return parts == 4;
}

// Letters, digits and "-._~" pass as they are. Every other byte becomes %XX in upper-case hex, so
// "a b" gives "a%20b" and each byte of a multi-byte UTF-8 character is encoded on its own.
std::string percentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0x0f];
        }
    }
    return out;
}

}  // namespace oxbel::text
