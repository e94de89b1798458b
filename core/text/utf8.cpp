/*
 * Checks, decodes and encodes UTF-8, and turns Windows-1252 bytes into it. utf8SequenceLength is
 * the one validity test: decodeUtf8, isValidUtf8 and firstCharacters all step through a string by
 * the lengths it returns, so they agree on what is valid. fileText either keeps the bytes or sends
 * them through windows1252ToUtf8, which encodes each byte with appendUtf8, and windows1252Code
 * maps back from characters to bytes through the same table.
 */
#include "core/text/utf8.hpp"

namespace oxbel::text {

// The caller must pass i < s.size(). Lead bytes C0 and C1, which could only start overlong
// two-byte forms, and F5 and above start no sequence. A sequence cut short by the end of s gives
// 0. The continuation bytes are checked before the second-byte tests below, so those tests only
// read bytes known to exist.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    // For lead bytes E0, ED, F0 and F4 the second byte has a narrower allowed range than 80 to BF,
    // and each test rejects the bytes outside it.
    if (c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(i + 1) > 0x9F) return 0;   // surrogate
    if (c == 0xF0 && b(i + 1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && b(i + 1) > 0x8F) return 0;   // above U+10FFFF
    return n;
}

// kLeadMask is indexed by sequence length and keeps the payload bits of the lead byte. Example: C3
// A9 has length 2, so cp = C3 & 1F = 03, then (03 << 6) | (A9 & 3F) = E9, giving U+00E9. One
// invalid sequence discards the whole result. reserve(s.size()) is an upper bound, because each
// code point takes at least one byte.
std::optional<std::u32string> decodeUtf8(std::string_view s) {
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8SequenceLength(s, i);
        if (n == 0) return std::nullopt;
        char32_t cp = static_cast<unsigned char>(s[i]) & kLeadMask[n];
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += n;
    }
    return out;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8SequenceLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// A four-byte sequence counts two units and every other sequence counts one. A byte that starts no
// valid sequence advances one byte. Example: "a", a four-byte emoji and "b" with limit 2: 'a'
// brings units to 1, the emoji would make 3, so the loop stops and the result is "a".
std::string_view firstCharacters(std::string_view s, std::size_t limit) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = utf8SequenceLength(s, i);
        const std::size_t width = n == 4 ? 2 : 1;
        if (units + width > limit) break;
        units += width;
        i += n == 0 ? 1 : n;
    }
    return s.substr(0, i);
}

namespace {

// Code points of bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Picks 1 to 4 bytes by the size of c. c is not range-checked here, so it must meet the header's
// limit.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Bytes 80 to 9F are looked up in the table, and every other byte stands for the code point of the
// same number. The reserve is only a capacity hint, because each byte from 80 up becomes more than
// one byte.
std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t(b));
    }
    return out;
}

// The byte-order mark is removed before the validity test, so it never reaches the Windows-1252
// path. When conversion happens, the result views `converted`, so the caller must keep that string
// alive and unchanged while the view is in use.
std::string_view fileText(std::string_view bytes, std::string& converted) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    if (isValidUtf8(bytes)) return bytes;
    converted = windows1252ToUtf8(bytes);
    return converted;
}

// Printable ASCII and A0 to FF map to themselves. For 80 to 9F the table is searched from code
// point back to byte. Entries holding their own byte value are the undefined ones and are skipped,
// so those control characters get none, like 7F and the controls below 20.
std::optional<unsigned char> windows1252Code(char32_t c) {
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (unsigned char i = 0; i < 32; ++i) {
        const bool undefined = kWindows1252High[i] == char16_t(0x80 + i);
        if (!undefined && kWindows1252High[i] == c) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace oxbel::text
