#pragma once
// The server's cryptographic primitives, all from OpenSSL 3.
//
// Invariants:
// - Every secret and identifier is drawn from OpenSSL's cryptographically strong generator; a
//   failure of the generator aborts rather than returning weak bytes.
// - Secrets are compared in constant time (`sameSecret`), so timing reveals nothing of them.
// - Passwords are kept only as "pbkdf2-sha256$<iterations>$<salt b64>$<hash b64>"; the iteration
//   count travels with the hash so it can be raised without invalidating old ones.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oxbel::sync {

std::string randomBytes(std::size_t count);
// `digits` random decimal digits, uniformly distributed.
std::string randomDigits(int digits);
// A random version-4 UUID in lower case.
std::string randomUuid();

std::string sha256Hex(std::string_view bytes);
std::string hmacSha256(std::string_view key, std::string_view message);
std::string hmacSha1(std::string_view key, std::string_view message);
bool sameSecret(std::string_view a, std::string_view b);

// AES-256-GCM under a 32-byte key, for secrets the server must read back (authenticator seeds):
// base64url of a fresh 12-byte IV, the ciphertext and the 16-byte tag.
std::string sealSecret(std::string_view key, std::string_view plain);
std::optional<std::string> openSecret(std::string_view key, std::string_view sealed);

std::string hashPassword(std::string_view password);
bool passwordMatches(std::string_view password, std::string_view stored);

std::string encodeBase64Url(std::string_view bytes);
std::optional<std::string> decodeBase64Url(std::string_view text);
std::string encodeBase32(std::string_view bytes);
std::optional<std::string> decodeBase32(std::string_view text);

}  // namespace oxbel::sync
