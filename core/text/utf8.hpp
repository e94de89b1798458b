#pragma once
// UTF-8 as the ledger's texts, JSON and file names use it.
//
// Invariants:
// - Valid means RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF. Every reader of
//   outside bytes (JSON, folder listings) decides validity here, so they all agree.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace oxbel::text {

// Length of the valid UTF-8 sequence starting at s[i] (1 for ASCII), or 0 when none starts there.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);

// The code points of `s`, or nothing when `s` is not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view s);

bool isValidUtf8(std::string_view s);

// Appends the UTF-8 bytes of the code point `c` (at most U+10FFFF) to `out`.
void appendUtf8(std::string& out, char32_t c);

// `bytes` read as Windows-1252, the code page of many banks' exports, in UTF-8. Every byte is a
// character: the five the code page leaves undefined become the control characters of the same
// number, as browsers read them.
std::string windows1252ToUtf8(std::string_view bytes);
// The Windows-1252 byte of a character the code page defines (the 27 of 0x80 to 0x9F, and
// 0x20 to 0x7E and 0xA0 to 0xFF as in Latin-1); none for every other character.
std::optional<unsigned char> windows1252Code(char32_t c);

// The text of a file from outside: one leading byte-order mark dropped, then the bytes as they are
// when all of them are valid UTF-8, else read as Windows-1252 (banks' exports from Windows often
// are). Decided once for the whole file from its bytes alone, so a file always reads the same.
// The result views `bytes` or, when converted, `converted`.
std::string_view fileText(std::string_view bytes, std::string& converted);

// The longest start of `s` holding at most `limit` characters as the page counts them (UTF-16
// code units: a character beyond U+FFFF counts two), never cutting a character in half. A byte
// that starts no valid sequence counts as one character.
std::string_view firstCharacters(std::string_view s, std::size_t limit);

}  // namespace oxbel::text
