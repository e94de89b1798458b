/*
 * Encodes bytes to base64 three at a time and decodes four digits at a time through a 256-entry
 * lookup table. Decoding checks length, characters, fill placement and unused bits.
 */
#include "core/text/base64.hpp"

#include <array>
#include <cstdint>

namespace oxbel::text {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kNotBase64 = -1;

// Bytes outside the 64-letter alphabet, '=' included, map to -1.
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kNotBase64);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecodeTable = makeDecodeTable();

Result<std::string> fault(const std::string& what, std::size_t position) {
    return Result<std::string>::failure("invalid base64: " + what + " at position " +
                                        std::to_string(position));
}

}  // namespace

std::size_t decodedLength(std::string_view text) {
    // From length and fill alone. "QQ==" has length 4, giving 3 whole bytes less 2 fill, so 1.
    const std::size_t fill = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    const std::size_t whole = (text.size() + 3) / 4 * 3;
    return whole - fill;
}

std::string encodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, read out as four 6-bit digits, high to low.
        std::uint32_t n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 0) return out;
    // One leftover byte gives two digits plus "=="; two give three digits plus "=".
    std::uint32_t n = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
    return out;
}

Result<std::string> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return Result<std::string>::failure("invalid base64: length " + std::to_string(text.size()) +
                                            " is not a multiple of 4");
    std::size_t fill = 0;
    while (fill < 2 && fill < text.size() && text[text.size() - 1 - fill] == '=') ++fill;
    const std::size_t digits = text.size() - fill;
    std::string out;
    out.reserve(decodedLength(text));
    std::uint32_t acc = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        std::int8_t v = kDecodeTable[static_cast<unsigned char>(text[i])];
        if (v == kNotBase64) return fault("unexpected character", i);
        acc = acc << 6 | static_cast<std::uint32_t>(v);
        // Every fourth digit completes 24 bits, which are flushed as three bytes.
        if (i % 4 == 3) {
            out += static_cast<char>(acc >> 16);
            out += static_cast<char>((acc >> 8) & 0xFF);
            out += static_cast<char>(acc & 0xFF);
            acc = 0;
        }
    }
    if (fill == 0) return out;
    // The last group holds 4 - fill digits: 2 digits carry one byte, 3 digits two bytes.
    const std::size_t last = digits - (digits % 4);
    // The last group must hold exactly 4 − fill digits. For "QQ==", digits is 2 and 2 % 4 equals 4
    // − 2.
    if (digits % 4 != 4 - fill) return fault("unexpected fill", last);
    // Two digits hold 12 bits, of which 8 are used, leaving the low 4 unused. Three hold 18 bits
    // with 16 used, leaving the low 2.
    const std::uint32_t unusedMask = fill == 2 ? 0xF : 0x3;
    if ((acc & unusedMask) != 0) return fault("non-zero unused bits", digits - 1);
    if (fill == 2) {
        out += static_cast<char>(acc >> 4);
    } else {
        out += static_cast<char>(acc >> 10);
        out += static_cast<char>((acc >> 2) & 0xFF);
    }
    return out;
}

}  // namespace oxbel::text
