#pragma once
// Access tokens: `base64url(header).base64url(payload).base64url(HMAC-SHA-256)` with the server's
// signing key, the header {"alg":"HS256","typ":"JWT"}.
//
// Invariants:
// - A token is read only when its signature matches (compared in constant time) and it has not
//   expired at `now`; anything else reads as none. Whether its session still exists is the
//   caller's check, so logging out ends the access token too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oxbel::sync {

inline constexpr std::int64_t kAccessTokenSeconds = 3600;

struct Claims {
    std::string userId;
    std::string email;
    std::string sessionId;
    std::string aal;
    std::int64_t issuedAt = 0;
    std::int64_t expiresAt = 0;
};

std::string signAccessToken(const Claims& claims, std::string_view key);
std::optional<Claims> readAccessToken(std::string_view token, std::string_view key, std::int64_t now);

}  // namespace oxbel::sync
