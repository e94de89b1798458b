/*
 * Tests encodeBase64, decodeBase64 and decodedLength against the standard alphabet with '=' fill.
 * Round trips cover the standard vectors and every byte value at three lengths, so each fill count
 * occurs. A refusal table pins the exact error text, including the zero-based position of the
 * first offending character. decodeBase64's result is tested as a boolean and its error() gives
 * the message.
 */
#include "core/text/base64.hpp"

#include <gtest/gtest.h>

namespace oxbel::text {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    struct Row { const char* bytes; const char* text; };
    // The empty row shows that empty bytes encode to empty text, and that empty text decodes
    // successfully.
    const Row rows[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(encodeBase64(row.bytes), row.text);
        auto decoded = decodeBase64(row.text);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(*decoded, row.bytes);
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // Lengths 256, 255 and 254 leave remainders 1, 0 and 2 when divided by 3, so the text ends
    // with two fill characters, none and one.
    for (std::size_t length : {bytes.size(), bytes.size() - 1, bytes.size() - 2}) {
        const std::string part = bytes.substr(0, length);
        const std::string text = encodeBase64(part);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(*decodeBase64(text), part);
        // For 256 bytes the text is 86 groups, or 344 characters ending in "==", and 86 × 3 − 2
        // gives back 256.
        EXPECT_EQ(decodedLength(text), length) << "told from the text's length and fill alone";
    }
}

TEST(Base64, RefusesAnythingThatIsNotStandardBase64) {
    struct Row { const char* name; const char* text; const char* error; };
    // Length is checked before any character, so the nine-character white-space row reports its
    // length, not the space. Fill is accepted only as the last one or two characters, and the bits
    // it leaves unused must be zero, so each byte string has one accepted text.
    const Row rows[] = {
        {"length", "Zm9", "invalid base64: length 3 is not a multiple of 4"},
        {"URL-safe alphabet", "a-_b", "invalid base64: unexpected character at position 1"},
        {"white space", "Zm9v Zm8=", "invalid base64: length 9 is not a multiple of 4"},
        {"line break in a group", "Zm\n9", "invalid base64: unexpected character at position 2"},
        {"fill in the middle", "Zg==Zm9v", "invalid base64: unexpected character at position 2"},
        {"three fill characters", "Z===", "invalid base64: unexpected character at position 1"},
        {"only fill", "====", "invalid base64: unexpected character at position 0"},
        {"unused bits set", "Zh==", "invalid base64: non-zero unused bits at position 1"},
        {"unused bits set after two bytes", "Zm9=", "invalid base64: non-zero unused bits at position 2"},
        {"not an image at all", "hello world!", "invalid base64: unexpected character at position 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto decoded = decodeBase64(row.text);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error(), row.error);
    }
}

}  // namespace
}  // namespace oxbel::text
