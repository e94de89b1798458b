/*
 * Builds the Up API addresses and the authorised GET requests sent to them. The builders append
 * paths to the base as given, so `upApiBase` must vet it first.
 */
#include "core/feeds/up_api.hpp"

#include "core/text/text.hpp"
#include "core/text/url.hpp"

namespace oxbel::feeds {

std::optional<std::string> upApiBase(std::string_view base, bool loopbackHttpAllowed) {
    std::string_view trimmed = text::trim(base);
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
    const auto url = text::parseUrl(trimmed);
    if (!url) return std::nullopt;
    // Only the scheme and host are checked. The trimmed text itself is returned, not a rebuilt
    // address.
    if (url->scheme != "https" && !(loopbackHttpAllowed && text::isLoopbackHost(url->host))) return std::nullopt;
    return std::string(trimmed);
}

std::string upAccountsUrl(const std::string& base) {
    // The encoded brackets make the query page[size]=100.
    return base + "/api/v1/accounts?page%5Bsize%5D=" + std::to_string(kUpPageSize);
}

std::string upTransactionsUrl(const std::string& base, std::string_view since) {
    std::string url = base + "/api/v1/transactions?page%5Bsize%5D=" + std::to_string(kUpPageSize);
    // An empty `since` leaves the filter off, so transactions are fetched from the start.
    if (!since.empty()) url += "&filter%5Bsince%5D=" + text::percentEncode(since);
    return url;
}

bool mayFollow(const std::string& base, std::string_view next) {
    const std::string origin = text::originOf(next);
    // An empty origin, from an address that yields none, is refused even when the base's origin is
    // empty too.
    return !origin.empty() && origin == text::originOf(std::string_view(base));
}

ports::HttpRequest upRequest(const std::string& url, std::string_view token) {
    ports::HttpRequest request;
    request.url = url;
    request.headers = {{"Authorization", "Bearer " + std::string(token)}, {"Accept", "application/json"}};
    return request;
}

}  // namespace oxbel::feeds
