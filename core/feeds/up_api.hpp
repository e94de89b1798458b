#pragma once
// The addresses of the Up bank's API and which of its links may be followed.
//
// Invariants:
// - Every request carries the user's token, so every address asked for is on the origin of the
//   API base: a `links.next` elsewhere is never followed, whatever the reply says.
// - Query values are percent-encoded: an ISO time's "+" goes as "%2B", never as a blank.
// - The base is https; plain http is allowed only to a loopback host, and only when the caller
//   says so (test stand-ins).

#include <optional>
#include <string>
#include <string_view>

#include "core/ports/http_client.hpp"

namespace oxbel::feeds {

inline constexpr int kUpPageSize = 100;

// `base` trimmed of a trailing "/" when it may serve as the API base; none otherwise.
std::optional<std::string> upApiBase(std::string_view base, bool loopbackHttpAllowed);

std::string upAccountsUrl(const std::string& base);
// The first page of transactions; `since` (an ISO time) only after a first run.
std::string upTransactionsUrl(const std::string& base, std::string_view since);
// True when `next` is an address on the base's origin, so the token may go there.
bool mayFollow(const std::string& base, std::string_view next);

// A GET of `url` with the token and the JSON accept header.
ports::HttpRequest upRequest(const std::string& url, std::string_view token);

}  // namespace oxbel::feeds
