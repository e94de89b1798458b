#pragma once
// Text rules shared by every part of the ledger.
//
// Invariants:
// - Texts are UTF-8. Lower-casing and trimming follow the page's original script
//   (String.prototype.toLowerCase and trim), so keys built from them match the keys that are
//   already stored (merchant keys, duplicate keys) byte for byte.
// - Lower-casing is locale-independent: the same text gives the same key on every machine.

#include <string>
#include <string_view>

namespace oxbel::text {

// Full Unicode lower case without locale tailoring ("İ" becomes "i" and a combining dot).
std::string toLower(std::string_view s);

// Without the white space and line terminators that JavaScript's trim removes at either end
// (ASCII blanks, no-break spaces, the byte-order mark, the Unicode space separators).
std::string_view trim(std::string_view s);

// Negative, zero or positive as `a` sorts before, with or after `b` in the user's locale (the
// process's default locale), for lists the user reads.
int localeCompare(std::string_view a, std::string_view b);

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValidUtf8(std::string_view s);

}  // namespace oxbel::text
