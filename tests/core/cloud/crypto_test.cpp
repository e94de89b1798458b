/*
 * Tests the crypto helpers against fixed expected outputs. CountingRandom makes the IVs
 * predictable, so sealed output can be compared byte for byte, and the tamper tables check which
 * failures read as decryption errors and which as malformed payloads.
 */
#include "core/cloud/crypto.hpp"

#include <gtest/gtest.h>

#include "core/text/base64.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::cloud {
namespace {

using testing::CountingRandom;  // hands out 0, 1, 2, ... so a seal's IV is known

// Two lowercase hex digits per byte, high nibble first; the byte 0x3a becomes "3a".
std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A key made of kKeyBytes copies of one byte value.
Key keyOf(char fill) { return Key(std::string(kKeyBytes, fill)); }

// Leading and trailing spaces and letter case in the email do not change the secret, a
// one-character change in the password does, and an empty password is an error.
TEST(Crypto, SignInSecretMatchesTheGoldenAndIgnoresTheEmailsSpacesAndCase) {
    EXPECT_EQ(*deriveAuthSecret("Correct horse 1!", "  Ann@Example.COM "),
              "KpaXauMdRwygEQhobIYG+fWQ3+fqA/1ZzquVw8nHYwo=");
    EXPECT_EQ(*deriveAuthSecret("Correct horse 1!", "ann@example.com"),
              "KpaXauMdRwygEQhobIYG+fWQ3+fqA/1ZzquVw8nHYwo=");
    EXPECT_NE(*deriveAuthSecret("Correct horse 1?", "ann@example.com"),
              "KpaXauMdRwygEQhobIYG+fWQ3+fqA/1ZzquVw8nHYwo=");
    EXPECT_EQ(deriveAuthSecret("", "ann@example.com").error(), "A password is required.");
}

// The wrapping key comes from the password and a base64 salt and is compared as hex. Sealing the
// exported key with it under the counting IV must give the fixed version, IV and data.
TEST(Crypto, WrappingKeyAndWrappedKeyMatchTheGoldens) {
    auto wrapping = deriveWrappingKey("Correct horse 1!", "AAECAwQFBgcICQoLDA0ODw==");
    ASSERT_TRUE(wrapping) << wrapping.error();
    EXPECT_EQ(hex(wrapping->view()), "d5b3a8b2cc24b4ec7d9a42557641d18042a9dce1a94d41de6e02be1b0c74e039");

    CountingRandom random;  // the IV AAECAwQFBgcICQoL
    const json::Value wrapped = sealJson(*wrapping, json::Value(exportKey(keyOf(0x11))), random);
    EXPECT_EQ(wrapped["v"].asNumber(), 1);
    EXPECT_EQ(wrapped["iv"].asString(), "AAECAwQFBgcICQoL");
    EXPECT_EQ(wrapped["data"].asString(),
              "Gui/F2cU73cox0hJFsEQH7j2GuGoTL3nvEPvczzHYzHft8LNjT6Tkk45FQRX2hXGGTiSrIn+OrB7Sr4ezmw=");

    auto opened = openJson(*wrapping, wrapped);
    ASSERT_TRUE(opened) << opened.error();
    // Opening gives back the exported text, which imports to the sealed key.
    EXPECT_TRUE(*importKey(opened->asString()) == keyOf(0x11));
    EXPECT_EQ(deriveWrappingKey("", "AAECAwQFBgcICQoLDA0ODw==").error(), "A password is required to derive a key.");
}

TEST(Crypto, SealedJsonRoundTripsAndTwoSealsDiffer) {
    CountingRandom random;
    const json::Value value = json::Object{{"amount", -12.5}, {"note", "caf\xC3\xA9"}};
    const json::Value first = sealJson(keyOf(7), value, random);
    const json::Value second = sealJson(keyOf(7), value, random);
    // Each seal draws a new IV from the counting source, so the IV and the data both differ.
    EXPECT_NE(first["iv"].asString(), second["iv"].asString());
    EXPECT_NE(first["data"].asString(), second["data"].asString());
    EXPECT_EQ(*openJson(keyOf(7), first), value);
    EXPECT_EQ(*openJson(keyOf(7), second), value);
}

TEST(Crypto, TamperedPayloadsAndWrongKeysAreTheDecryptMessage) {
    CountingRandom random;
    const json::Value sealed = sealJson(keyOf(7), json::Value("secret"), random);
    // The raw sealed bytes, decoded so single bits can be flipped below.
    std::string data = *text::decodeBase64(sealed["data"].asString());

    struct Row { const char* name; Key key; json::Value payload; const char* error; };
    std::string flipped = data;
    // Flips the lowest bit of the first byte.
    flipped[0] ^= 0x01;
    std::string flippedTag = data;
    // Flips the top bit of the last byte, which is where the tag is tested.
    flippedTag.back() ^= 0x80;
    // A wrong key, changed bytes, another IV or an IV that is not base64 all fail as decryption. A
    // missing member, an IV of the wrong type or a non-object fail as malformed.
    const Row rows[] = {
        {"wrong key", keyOf(8), sealed, kDecryptFailed},
        {"flipped ciphertext bit", keyOf(7), json::withMember(sealed, "data", text::encodeBase64(flipped)), kDecryptFailed},
        {"flipped tag bit", keyOf(7), json::withMember(sealed, "data", text::encodeBase64(flippedTag)), kDecryptFailed},
        {"other IV", keyOf(7), json::withMember(sealed, "iv", "AQECAwQFBgcICQoL"), kDecryptFailed},
        {"IV not base64", keyOf(7), json::withMember(sealed, "iv", "AQ-CAwQFBgcICQoL"), kDecryptFailed},
        {"no data", keyOf(7), json::withoutMember(sealed, "data"), kMalformedPayload},
        {"iv a number", keyOf(7), json::withMember(sealed, "iv", 3), kMalformedPayload},
        {"an array", keyOf(7), json::Array{sealed}, kMalformedPayload},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(openJson(row.key, row.payload).error(), row.error);
    }
}

TEST(Crypto, BlobsBindTheirAssociatedTextAndCheckTheirShape) {
    CountingRandom random;
    // The blob is bound to the path passed as associated text.
    const std::string blob = sealBytes(keyOf(3), "image bytes", "user/receipt-1.jpg", random);
    EXPECT_EQ(blob[0], 1);
    // A version byte, then the IV, then ciphertext as long as the 11-byte plaintext, then the tag.
    EXPECT_EQ(blob.size(), 1 + kIvBytes + 11 + kTagBytes);
    EXPECT_EQ(*openBytes(keyOf(3), blob, "user/receipt-1.jpg"), "image bytes");

    std::string flipped = blob;
    flipped[20] ^= 0x04;
    // Thirty bytes with version 2 reach the version check, while 29 bytes are refused as
    // malformed.
    std::string versionTwo(30, '\0');
    versionTwo[0] = 2;
    struct Row { const char* name; std::string blob; std::optional<std::string_view> associated; const char* error; };
    const Row rows[] = {
        {"other path", blob, "user/receipt-2.jpg", kDecryptFailed},
        {"no path", blob, std::nullopt, kDecryptFailed},
        {"flipped bit", flipped, "user/receipt-1.jpg", kDecryptFailed},
        {"29 bytes", std::string(29, '\1'), std::nullopt, kMalformedPayload},
        {"version 2", versionTwo, std::nullopt, "Unsupported encrypted payload version."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(openBytes(keyOf(3), row.blob, row.associated).error(), row.error);
    }
}

TEST(Crypto, KeysImportOnlyFromThirtyTwoBytesOfStrictBase64) {
    const std::string text = exportKey(keyOf(0x11));
    EXPECT_TRUE(*importKey(text) == keyOf(0x11));
    // Refuses text that is too short, text with four extra characters, and a final '-' outside the
    // standard base64 alphabet.
    for (std::string bad : {std::string("ERER"), text + "AAAA", text.substr(0, 43) + "-"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(importKey(bad));
    }
}

}  // namespace
}  // namespace oxbel::cloud
