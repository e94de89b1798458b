#pragma once
// End-to-end encryption of everything the account stores in the cloud: the sign-in secret derived
// from the password, the wrapping key that guards the data key, and the sealed JSON payloads and
// byte blobs the data key produces.
//
// Invariants:
// - PBKDF2-HMAC-SHA-256 with 310000 iterations and 256 output bits; AES-256-GCM with a 12-byte IV,
//   a 16-byte tag and no associated data for JSON payloads. A changed constant makes every stored
//   payload and every account's sign-in secret unreadable, so they never change.
// - Every seal draws a fresh IV from the random source: two seals of one value never match.
// - Any failed authentication is the one decrypt message; nothing says which byte was wrong.
// - Key bytes live only in `SecretBytes`, which wipes them when it goes; derived and intermediate
//   buffers are wiped as soon as they are used.
// - Base64 is strict (core/text/base64.hpp): a salt, IV or key has one text.

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::cloud {

inline constexpr int kPbkdf2Iterations = 310000;
inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kIvBytes = 12;
inline constexpr std::size_t kTagBytes = 16;

inline constexpr const char* kDecryptFailed = "Could not decrypt. The password is wrong or the data is corrupted.";
inline constexpr const char* kMalformedPayload = "Malformed encrypted payload.";

// Bytes that must not outlive their use: wiped on destruction and on every overwrite.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    SecretBytes(const SecretBytes& other) : bytes_(other.bytes_) {}
    SecretBytes& operator=(const SecretBytes& other);
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes();

    std::string_view view() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool operator==(const SecretBytes& other) const;

private:
    void wipe();
    std::string bytes_;
};

// A 256-bit AES-GCM key.
using Key = SecretBytes;

// Overwrites `text` with zeros before it is dropped.
void wipe(std::string& text);

// The secret the account server knows as the password: base64 of PBKDF2 over the password with
// "kestrel-id-v2:" and the trimmed, lower-cased e-mail as salt.
Result<std::string> deriveAuthSecret(std::string_view password, std::string_view email);

// The key that wraps the data key, from the password and the account's base64 salt.
Result<Key> deriveWrappingKey(std::string_view password, std::string_view saltBase64);

// A fresh random data key, and a fresh base64 salt.
Key newDataKey(ports::RandomSource& random);
std::string newSalt(ports::RandomSource& random);

// The key as base64 of its raw bytes, and back (a text that is not 32 bytes of strict base64 fails).
std::string exportKey(const Key& key);
Result<Key> importKey(std::string_view base64);

// An object whose `iv` and `data` are both texts; `v` is written but never examined.
bool isEncryptedPayload(const json::Value& value);

// {"v": 1, "iv", "data"} holding the value's JSON text sealed under `key`.
json::Value sealJson(const Key& key, const json::Value& value, ports::RandomSource& random);
Result<json::Value> openJson(const Key& key, const json::Value& payload);

// Version byte 1, the IV, then ciphertext and tag; `associated` is bound in when given.
std::string sealBytes(const Key& key, std::string_view bytes, std::optional<std::string_view> associated,
                      ports::RandomSource& random);
Result<std::string> openBytes(const Key& key, std::string_view blob, std::optional<std::string_view> associated);

}  // namespace oxbel::cloud
