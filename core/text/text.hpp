#pragma once
// Names as the user typed them: one set of rules for blanks, case and order, used by every check
// that compares names (accounts, banks, categories) and every list sorted by name.
//
// Invariants:
// - Blanks are the Unicode white space and line terminators (as JavaScript's trim sees them), not
//   just ASCII spaces, so a name pasted with a no-break space matches the typed one.
// - Case is ignored by full Unicode lower-casing, independent of the user's locale.
// - Order is the user's locale collation (ICU's default locale), never byte order.
// - Text is UTF-8; invalid bytes are kept as they are and never crash a comparison.

#include <string>
#include <string_view>

namespace oxbel::text {

bool isBlank(char32_t c);
std::string_view trim(std::string_view s);
// `s` without any blank character anywhere.
std::string withoutBlanks(std::string_view s);
std::string lower(std::string_view s);
// Equal after trimming and lower-casing both.
bool sameName(std::string_view a, std::string_view b);
// Equal ignoring case only (blanks count).
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// <0, 0 or >0 in the user's locale order.
int compareInLocale(std::string_view a, std::string_view b);

}  // namespace oxbel::text
