#include "core/text/text.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace oxbel::text {

namespace {

// The code point starting at byte `i` (advancing `i`); invalid bytes read as U+FFFD.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    UChar32 c = 0;
    auto length = static_cast<int32_t>(s.size());
    auto at = static_cast<int32_t>(i);
    U8_NEXT(s.data(), at, length, c);
    i = static_cast<std::size_t>(at);
    return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

char32_t previousCodePoint(std::string_view s, std::size_t& end) {
    UChar32 c = 0;
    auto at = static_cast<int32_t>(end);
    U8_PREV(s.data(), 0, at, c);
    end = static_cast<std::size_t>(at);
    return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

icu::UnicodeString unicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool isBlank(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0:
        case 0x2028: case 0x2029: case 0xFEFF:
            return true;
        default:
            return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
    }
}

std::string_view trim(std::string_view s) {
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t next = start;
        if (!isBlank(nextCodePoint(s, next))) break;
        start = next;
    }
    std::size_t end = s.size();
    while (end > start) {
        std::size_t before = end;
        if (!isBlank(previousCodePoint(s, before))) break;
        end = before;
    }
    return s.substr(start, end - start);
}

std::string withoutBlanks(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t start = i;
        if (!isBlank(nextCodePoint(s, i))) out.append(s, start, i - start);
    }
    return out;
}

std::string lower(std::string_view s) {
    // Most texts (bank descriptions, keys) are ASCII, where the full mapping is plain A-Z to a-z;
    // they skip the conversion to UTF-16 and back, which imports pay per row.
    if (isAscii(s)) {
        std::string out(s);
        for (char& c : out) c = asciiLower(c);
        return out;
    }
    std::string out;
    unicode(s).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

bool sameName(std::string_view a, std::string_view b) { return lower(trim(a)) == lower(trim(b)); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Two ASCII texts are compared in place: reading an amount asks this a dozen times a row.
    if (isAscii(a) && isAscii(b))
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](char x, char y) { return asciiLower(x) == asciiLower(y); });
    return lower(a) == lower(b);
}

int compareInLocale(std::string_view a, std::string_view b) {
    // A collator is costly to open and not shared between threads. The C/POSIX locale (no
    // language chosen) sorts by code point, which no user expects: it takes the root order.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale::getRoot();
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
        return U_SUCCESS(status) ? std::move(c) : nullptr;
    }();
    if (!collator) return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) return a.compare(b);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace oxbel::text
