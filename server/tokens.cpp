/*
 * Issues and reads HMAC-SHA-256 signed access tokens. Signing base64url-encodes the fixed header
 * and the claims, then appends the encoded HMAC of those two parts. Reading checks the signature
 * before decoding anything. It then requires the header to match exactly and every claim to be
 * present with the right type, and it rejects a token that has expired.
 */
#include "server/tokens.hpp"

#include <nlohmann/json.hpp>

#include "server/crypto.hpp"

namespace oxbel::sync {

namespace {

// After decoding, the header is compared byte for byte with this text, so a token whose header
// holds the same fields in another order or spacing is refused.
const std::string kHeader = R"({"alg":"HS256","typ":"JWT"})";

}  // namespace

std::string signAccessToken(const Claims& claims, std::string_view key) {
    // The role is always "authenticated", and `readAccessToken` does not read it back.
    nlohmann::json payload = {{"sub", claims.userId},      {"email", claims.email},
                              {"sid", claims.sessionId},   {"aal", claims.aal},
                              {"role", "authenticated"},   {"iat", claims.issuedAt},
                              {"exp", claims.expiresAt}};
    std::string signedPart = encodeBase64Url(kHeader) + "." + encodeBase64Url(payload.dump());
    return signedPart + "." + encodeBase64Url(hmacSha256(key, signedPart));
}

std::optional<Claims> readAccessToken(std::string_view token, std::string_view key, std::int64_t now) {
    auto lastDot = token.rfind('.');
    if (lastDot == std::string_view::npos) return std::nullopt;
    std::string_view signedPart = token.substr(0, lastDot);
    auto firstDot = signedPart.find('.');
    if (firstDot == std::string_view::npos) return std::nullopt;
    // The signature covers everything before the last dot and is checked before any decoding, so
    // an unsigned payload is never parsed.
    if (!sameSecret(encodeBase64Url(hmacSha256(key, signedPart)), token.substr(lastDot + 1))) return std::nullopt;
    if (decodeBase64Url(signedPart.substr(0, firstDot)) != kHeader) return std::nullopt;
    auto payloadText = decodeBase64Url(signedPart.substr(firstDot + 1));
    if (!payloadText) return std::nullopt;
    auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object()) return std::nullopt;
    Claims claims;
    // A missing claim or one of the wrong type throws inside nlohmann, and the catch turns that
    // into no token.
    try {
        claims.userId = payload.at("sub").get<std::string>();
        claims.email = payload.at("email").get<std::string>();
        claims.sessionId = payload.at("sid").get<std::string>();
        claims.aal = payload.at("aal").get<std::string>();
        claims.issuedAt = payload.at("iat").get<std::int64_t>();
        claims.expiresAt = payload.at("exp").get<std::int64_t>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    // A token is already expired at its `exp` second: with exp 1000 and now 1000 it is refused.
    if (claims.expiresAt <= now) return std::nullopt;
    return claims;
}

}  // namespace oxbel::sync
