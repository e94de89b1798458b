/*
 * Wraps OpenSSL for randomness, digests, MACs, authenticated encryption and password hashing, plus
 * base64url and base32 codecs built on the shared base64 helper. All randomness flows through
 * randomBytes, which aborts instead of returning when the generator fails; randomDigits,
 * randomUuid, sealSecret and hashPassword all draw from it. sealSecret and openSecret share one
 * layout: a 12-byte IV, then the ciphertext, then a 16-byte tag, all base64url-encoded.
 * hashPassword and passwordMatches share a four-field '$'-separated format, from which
 * passwordMatches reads back the iteration count and salt.
 */
#include "server/crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/text/base64.hpp"

namespace oxbel::sync {

namespace {

// Applies to new hashes only; passwordMatches uses the count stored in each hash.
constexpr int kPasswordIterations = 210000;
// The RFC 4648 base32 alphabet in upper case. decodeBase32 folds lower-case letters onto it.
constexpr std::string_view kBase32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Writes the high nibble first, so byte 0xa5 becomes "a5" and the output is twice the input
// length.
std::string hexOf(const unsigned char* bytes, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 15]);
    }
    return out;
}

// Output length follows the digest: 32 bytes for SHA-256, 20 for SHA-1.
std::string hmac(const EVP_MD* md, std::string_view key, std::string_view message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(md, key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), out, &size);
    return std::string(reinterpret_cast<char*>(out), size);
}

// Derives a 32-byte key with PBKDF2-HMAC-SHA-256. The caller supplies the iteration count, so
// hashes stored with other counts can still be checked.
std::string pbkdf2(std::string_view password, std::string_view salt, int iterations) {
    std::string out(32, '\0');
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                      iterations, EVP_sha256(), static_cast<int>(out.size()),
                      reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

}  // namespace

std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    // RAND_bytes returns 1 on success. Any other result aborts, so no caller receives the
    // zero-filled buffer.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
        std::fputs("oxbel-sync: the random generator failed\n", stderr);
        std::abort();
    }
    return out;
}

std::string randomDigits(int digits) {
    std::string out;
    while (static_cast<int>(out.size()) < digits) {
        // Bytes of 250 and above would bias the digits towards 0..5.
        for (unsigned char b : randomBytes(16)) {
            // Bytes 0..249 cover each digit exactly 25 times; for example, 137 gives '7' and 252
            // is skipped. Batches of 16 bytes are drawn until enough digits are collected, and a
            // count of zero or less returns empty.
            if (b < 250 && static_cast<int>(out.size()) < digits) out.push_back(static_cast<char>('0' + b % 10));
        }
    }
    return out;
}

std::string randomUuid() {
    std::string b = randomBytes(16);
    // Sets the version nibble of byte 6 to 4 and the top two bits of byte 8 to binary 10, per RFC
    // 4122. The remaining 122 bits stay random.
    b[6] = static_cast<char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<char>((b[8] & 0x3f) | 0x80);
    std::string hex = hexOf(reinterpret_cast<const unsigned char*>(b.data()), b.size());
    // Cuts the 32 hex characters into groups of 8-4-4-4-12.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
           "-" + hex.substr(20);
}

std::string sha256Hex(std::string_view bytes) {
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
    return hexOf(out, sizeof out);
}

std::string hmacSha256(std::string_view key, std::string_view message) {
    return hmac(EVP_sha256(), key, message);
}

std::string hmacSha1(std::string_view key, std::string_view message) { return hmac(EVP_sha1(), key, message); }

// Unequal lengths return false at once, so only equal-length contents get the constant-time
// comparison; the length itself is not hidden.
bool sameSecret(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string sealSecret(std::string_view key, std::string_view plain) {
    // A fresh IV per call makes two seals of the same plaintext differ.
    std::string iv = randomBytes(12);
    std::string out(plain.size(), '\0');
    unsigned char tag[16];
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    // GCM is a stream mode, so the ciphertext is exactly as long as the plaintext and Final writes
    // nothing. A key that is not 32 bytes short-circuits before OpenSSL is used, and any failure
    // aborts.
    bool ok = key.size() == 32 &&
              EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                                reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, nullptr, &length) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, sizeof tag, tag) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        std::fputs("oxbel-sync: sealing a secret failed\n", stderr);
        std::abort();
    }
    // For a 20-byte seed this gives 12 + 20 + 16 = 48 bytes, which is 64 base64url characters with
    // no padding.
    return encodeBase64Url(iv + out + std::string(reinterpret_cast<char*>(tag), sizeof tag));
}

std::optional<std::string> openSecret(std::string_view key, std::string_view sealed) {
    auto bytes = decodeBase64Url(sealed);
    // 28 bytes is the IV plus the tag, so the shortest accepted input carries an empty ciphertext.
    // Unlike sealing, a wrong key length here returns none instead of aborting.
    if (!bytes || bytes->size() < 28 || key.size() != 32) return std::nullopt;
    std::string iv = bytes->substr(0, 12);
    std::string tag = bytes->substr(bytes->size() - 16);
    std::string cipher = bytes->substr(12, bytes->size() - 28);
    std::string out(cipher.size(), '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                                reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size())) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1 &&
              EVP_DecryptFinal_ex(ctx, nullptr, &length) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return out;
}

std::string hashPassword(std::string_view password) {
    std::string salt = randomBytes(16);
    // Produces "pbkdf2-sha256$210000$<salt>$<hash>", with 16 salt bytes and the 32-byte derived
    // key in standard base64.
    return "pbkdf2-sha256$" + std::to_string(kPasswordIterations) + "$" + text::encodeBase64(salt) + "$" +
           text::encodeBase64(pbkdf2(password, salt, kPasswordIterations));
}

bool passwordMatches(std::string_view password, std::string_view stored) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Splits on every '$'. Standard base64 never contains '$', so a well-formed value yields
    // exactly four fields.
    for (std::size_t at; (at = stored.find('$', start)) != std::string_view::npos; start = at + 1) {
        parts.push_back(stored.substr(start, at - start));
    }
    parts.push_back(stored.substr(start));
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
    // atoi yields 0 for non-numeric text, which the iterations < 1 check rejects.
    int iterations = std::atoi(std::string(parts[1]).c_str());
    auto salt = text::decodeBase64(parts[2]);
    auto hash = text::decodeBase64(parts[3]);
    if (iterations < 1 || !salt || !hash) return false;
    return sameSecret(pbkdf2(password, *salt, iterations), *hash);
}

std::string encodeBase64Url(std::string_view bytes) {
    std::string out = text::encodeBase64(bytes);
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    return out;
}

std::optional<std::string> decodeBase64Url(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        // Standard-alphabet characters and '=' are refused, so only unpadded base64url is
        // accepted. Padding is then restored to a multiple of four for the shared decoder.
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
        else if (c == '+' || c == '/' || c == '=') return std::nullopt;
    }
    while (standard.size() % 4 != 0) standard.push_back('=');
    auto decoded = text::decodeBase64(standard);
    if (!decoded) return std::nullopt;
    return decoded.value();
}

// Emits one character per 5 bits, most significant first, and left-aligns any 1..4 leftover bits
// into a final character. No '=' is added: 1 byte gives 2 characters and 10 bytes give 16. High
// bits of buffer wrap away unused.
std::string encodeBase32(std::string_view bytes) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 5) {
            out.push_back(kBase32[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    if (bits > 0) out.push_back(kBase32[(buffer << (5 - bits)) & 31]);
    return out;
}

std::optional<std::string> decodeBase32(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        // Stops at the first '=' and ignores anything after it.
        if (c == '=') break;
        // Subtracting 32 turns 'a'..'z' into 'A'..'Z'. Any character outside the alphabet gives
        // none, and leftover bits below 8 at the end are dropped.
        auto at = kBase32.find(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
        if (at == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 5) | static_cast<unsigned>(at);
        bits += 5;
        if (bits >= 8) {
            out.push_back(static_cast<char>((buffer >> (bits - 8)) & 0xff));
            bits -= 8;
        }
    }
    return out;
}

}  // namespace oxbel::sync
