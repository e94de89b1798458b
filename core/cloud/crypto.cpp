/*
 * Implements the key derivation and AES-256-GCM sealing declared in the header on OpenSSL's EVP
 * interface. Every password goes through one PBKDF2 helper. For the sign-in secret the salt is the
 * label plus the normalised e-mail; for the wrapping key it is a stored random salt. The private
 * gcmSeal and gcmOpen do the cipher work for both formats: JSON payloads carry the IV and the
 * sealed bytes as base64 members, while byte blobs pack a version byte, the IV and the sealed
 * bytes into one string. Plaintext and decoded key buffers are wiped once used.
 */
#include "core/cloud/crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "core/text/base64.hpp"
#include "core/text/text.hpp"

namespace oxbel::cloud {

namespace {

// Begins every sign-in salt, so changing it changes every account's derived secret.
constexpr std::string_view kAuthSaltLabel = "kestrel-id-v2";
// First byte of each sealBytes blob; openBytes refuses any other value.
constexpr unsigned char kBlobVersion = 1;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fills exactly `count` bytes from the port, so IVs, salts and keys all come from one path.
std::string randomBytes(ports::RandomSource& random, std::size_t count) {
    std::vector<std::uint8_t> buffer(count);
    random.fill(buffer);
    return std::string(buffer.begin(), buffer.end());
}

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Always yields kKeyBytes (32) bytes into a zeroed buffer of that size; the returned Key owns
// them, so they are wiped with it.
Key pbkdf2(std::string_view password, std::string_view salt) {
    std::string out(kKeyBytes, '\0');
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytesOf(salt),
                      static_cast<int>(salt.size()), kPbkdf2Iterations, EVP_sha256(),
                      static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data()));
    return Key(std::move(out));
}

// Ciphertext followed by the tag.
std::string gcmSeal(const Key& key, std::string_view iv, std::string_view plain,
                    std::optional<std::string_view> associated) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // Sized so the tag sits right after the ciphertext: a 10-byte plaintext gives 26 bytes.
    std::string out(plain.size() + kTagBytes, '\0');
    auto* dest = reinterpret_cast<unsigned char*>(out.data());
    int len = 0;
    // The cipher is chosen first and the IV length set before key and IV are loaded, because the
    // IV length must be known when the IV goes in.
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr);
    EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key.view()), bytesOf(iv));
    // Associated data goes in with a null output, so it is authenticated but not encrypted.
    if (associated)
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytesOf(*associated), static_cast<int>(associated->size()));
    EVP_EncryptUpdate(ctx.get(), dest, &len, bytesOf(plain), static_cast<int>(plain.size()));
    // GCM is a stream mode, so finalising adds no bytes; `dest + len` stays inside the buffer.
    EVP_EncryptFinal_ex(ctx.get(), dest + len, &len);
    // The tag is written at offset plain.size(), just past the ciphertext.
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, dest + plain.size());
    return out;
}

Result<std::string> gcmOpen(const Key& key, std::string_view iv, std::string_view sealed,
                            std::optional<std::string_view> associated) {
    // Sizes are checked before OpenSSL is touched; fewer than 16 sealed bytes cannot hold a tag.
    if (key.size() != kKeyBytes || iv.size() != kIvBytes || sealed.size() < kTagBytes)
        return Result<std::string>::failure(kDecryptFailed);
    const std::size_t cipherSize = sealed.size() - kTagBytes;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string plain(cipherSize, '\0');
    auto* dest = reinterpret_cast<unsigned char*>(plain.data());
    // The tag is copied into a buffer of its own, which EVP_CTRL_GCM_SET_TAG takes as a writable
    // pointer.
    std::string tag(sealed.substr(cipherSize));
    int len = 0;
    // The && chain short-circuits, so each step after a failure is skipped.
    bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvBytes, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key.view()), bytesOf(iv)) == 1;
    if (ok && associated)
        ok = EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytesOf(*associated),
                               static_cast<int>(associated->size())) == 1;
    // The tag must be set before DecryptFinal, which is where authentication is checked; a
    // mismatch fails there.
    ok = ok && EVP_DecryptUpdate(ctx.get(), dest, &len, bytesOf(sealed), static_cast<int>(cipherSize)) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), dest + len, &len) == 1;
    // Partly decrypted bytes are wiped, and the one generic message hides whether the key or the
    // data was wrong.
    if (!ok) {
        wipe(plain);
        return Result<std::string>::failure(kDecryptFailed);
    }
    return plain;
}

}  // namespace

// OPENSSL_cleanse zeroes in a way the compiler is not meant to remove; clear then leaves the
// string empty.
void wipe(std::string& text) {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

// The self-assignment guard stops wipe from erasing the source before it is copied.
SecretBytes& SecretBytes::operator=(const SecretBytes& other) {
    if (this != &other) {
        wipe();
        bytes_ = other.bytes_;
    }
    return *this;
}

// The bytes are copied and the source is then zeroed, so the moved-from object keeps no readable
// copy.
SecretBytes::SecretBytes(SecretBytes&& other) noexcept : bytes_(other.bytes_) { other.wipe(); }

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        wipe();
        bytes_ = other.bytes_;
        other.wipe();
    }
    return *this;
}

SecretBytes::~SecretBytes() { wipe(); }

void SecretBytes::wipe() { cloud::wipe(bytes_); }

// Sizes are compared first; CRYPTO_memcmp then takes the same time wherever the bytes differ.
bool SecretBytes::operator==(const SecretBytes& other) const {
    return bytes_.size() == other.bytes_.size() &&
           CRYPTO_memcmp(bytes_.data(), other.bytes_.data(), bytes_.size()) == 0;
}

// A trimmed, lower-cased e-mail means capitals or surrounding spaces give the same salt. The
// result is base64 of 32 bytes, 44 characters.
Result<std::string> deriveAuthSecret(std::string_view password, std::string_view email) {
    if (password.empty()) return Result<std::string>::failure("A password is required.");
    const std::string salt = std::string(kAuthSaltLabel) + ":" + text::lower(text::trim(email));
    return text::encodeBase64(pbkdf2(password, salt).view());
}

Result<Key> deriveWrappingKey(std::string_view password, std::string_view saltBase64) {
    if (password.empty()) return Result<Key>::failure("A password is required to derive a key.");
    // Strict decoding fails a malformed salt before the slow derivation runs.
    auto salt = text::decodeBase64(saltBase64);
    if (!salt) return Result<Key>::failure("Malformed salt.");
    return pbkdf2(password, *salt);
}

Key newDataKey(ports::RandomSource& random) { return Key(randomBytes(random, kKeyBytes)); }

std::string newSalt(ports::RandomSource& random) { return text::encodeBase64(randomBytes(random, kSaltBytes)); }

std::string exportKey(const Key& key) { return text::encodeBase64(key.view()); }

// Decoded bytes of the wrong length, such as a 16-byte key, are wiped before the failure returns.
Result<Key> importKey(std::string_view base64) {
    auto bytes = text::decodeBase64(base64);
    if (!bytes || bytes->size() != kKeyBytes) {
        if (bytes) wipe(bytes.value());
        return Result<Key>::failure("Malformed key.");
    }
    return Key(std::move(bytes.value()));
}

bool isEncryptedPayload(const json::Value& value) {
    return value.isObject() && value["iv"].isString() && value["data"].isString();
}

// Each call draws a new 12-byte IV. The JSON text is wiped after sealing, and `v` is always 1.
json::Value sealJson(const Key& key, const json::Value& value, ports::RandomSource& random) {
    const std::string iv = randomBytes(random, kIvBytes);
    std::string plain = json::stringify(value);
    const std::string sealed = gcmSeal(key, iv, plain, std::nullopt);
    wipe(plain);
    return json::Object{{"v", 1}, {"iv", text::encodeBase64(iv)}, {"data", text::encodeBase64(sealed)}};
}

// A wrong shape gives kMalformedPayload, but bad base64 inside a well-shaped payload gives the
// decrypt message. The plaintext is wiped after parsing, whether or not the parse succeeds.
Result<json::Value> openJson(const Key& key, const json::Value& payload) {
    if (!isEncryptedPayload(payload)) return Result<json::Value>::failure(kMalformedPayload);
    auto iv = text::decodeBase64(payload["iv"].asString());
    auto sealed = text::decodeBase64(payload["data"].asString());
    if (!iv || !sealed) return Result<json::Value>::failure(kDecryptFailed);
    auto plain = gcmOpen(key, *iv, *sealed, std::nullopt);
    if (!plain) return Result<json::Value>::failure(plain.error());
    auto parsed = json::parse(*plain);
    wipe(plain.value());
    if (!parsed) return Result<json::Value>::failure(kDecryptFailed);
    return std::move(*parsed.value);
}

std::string sealBytes(const Key& key, std::string_view bytes, std::optional<std::string_view> associated,
                      ports::RandomSource& random) {
    const std::string iv = randomBytes(random, kIvBytes);
    // Layout is 1 + 12 + n + 16 bytes: a 100-byte input gives a 129-byte blob.
    return std::string(1, static_cast<char>(kBlobVersion)) + iv + gcmSeal(key, iv, bytes, associated);
}

Result<std::string> openBytes(const Key& key, std::string_view blob, std::optional<std::string_view> associated) {
    if (blob.size() <= 1 + kIvBytes + kTagBytes) return Result<std::string>::failure(kMalformedPayload);
    // The version is checked before any decryption is tried.
    if (static_cast<unsigned char>(blob[0]) != kBlobVersion)
        return Result<std::string>::failure("Unsupported encrypted payload version.");
    // The IV is taken at offset 1; everything after it, tag included, goes to gcmOpen.
    return gcmOpen(key, blob.substr(1, kIvBytes), blob.substr(1 + kIvBytes), associated);
}

}  // namespace oxbel::cloud
