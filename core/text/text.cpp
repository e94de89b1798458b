#include "core/text/text.hpp"

#include <unicode/coll.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace oxbel::text {

namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// JavaScript's WhiteSpace and LineTerminator: tab, VT, FF, space, NBSP, ZWNBSP, the Zs category,
// LF, CR, LS and PS.
bool isJsSpace(UChar32 c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0:
        case 0xFEFF: case 0x2028: case 0x2029:
            return true;
        default:
            return c > 0x7F && u_charType(c) == U_SPACE_SEPARATOR;
    }
}

}  // namespace

std::string toLower(std::string_view s) {
    if (isAscii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, s.data(), static_cast<int32_t>(s.size()), 0xFFFD,
                         nullptr, &status);
    status = U_ZERO_ERROR;
    std::vector<UChar> utf16(static_cast<std::size_t>(length) + 1);
    u_strFromUTF8WithSub(utf16.data(), length + 1, &length, s.data(), static_cast<int32_t>(s.size()),
                         0xFFFD, nullptr, &status);
    // Full case mapping can lengthen the text ("İ" gives two units); ask for the size first.
    status = U_ZERO_ERROR;
    int32_t lowerLength = u_strToLower(nullptr, 0, utf16.data(), length, "", &status);
    status = U_ZERO_ERROR;
    std::vector<UChar> lower(static_cast<std::size_t>(lowerLength) + 1);
    u_strToLower(lower.data(), lowerLength + 1, utf16.data(), length, "", &status);
    status = U_ZERO_ERROR;
    int32_t outLength = 0;
    u_strToUTF8(nullptr, 0, &outLength, lower.data(), lowerLength, &status);
    status = U_ZERO_ERROR;
    std::string out(static_cast<std::size_t>(outLength), '\0');
    u_strToUTF8(out.data(), outLength, &outLength, lower.data(), lowerLength, &status);
    return out;
}

std::string_view trim(std::string_view s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (!isJsSpace(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (!isJsSpace(c)) break;
        end = previous;
    }
    return s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

int localeCompare(std::string_view a, std::string_view b) {
    // A collator is not shared between threads; each thread builds its own once.
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        // The C and POSIX locales name no language and would sort by byte ("Beta" before
        // "alpha"); they get the language-neutral order instead.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getName()) == "en_US_POSIX") locale = icu::Locale::getRoot();
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
        return U_SUCCESS(status) ? std::move(c) : nullptr;
    }();
    if (!collator) return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return U_SUCCESS(status) ? static_cast<int>(order) : a.compare(b);
}

bool isValidUtf8(std::string_view s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace oxbel::text
