/*
 * Judges a new password by decoding it into code points and classing each one by its ICU general
 * category, then reports five strength rules and a match line in a fixed order. A symbol is any
 * code point that is not alphabetic, not a decimal digit and not white space.
 */
#include "core/cloud/password_rules.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "core/text/utf8.hpp"

namespace oxbel::cloud {

namespace {

bool any(const std::u32string& points, bool (*test)(char32_t)) { return std::any_of(points.begin(), points.end(), test); }

bool isUpper(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_UPPERCASE_LETTER; }
bool isLower(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_LOWERCASE_LETTER; }
bool isDigit(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; }
bool isSymbol(char32_t c) {
    const auto point = static_cast<UChar32>(c);
    // u_isalpha covers letters of any category, so "é" or a title-case letter is not a symbol,
    // while "_" or "€" is.
    return !u_isalpha(point) && !isDigit(c) && !u_isUWhiteSpace(point);
}

}  // namespace

std::vector<PasswordRule> checkPasswordPair(std::string_view password, std::string_view confirmation) {
    // Text that is not valid UTF-8 decodes to nothing, so every rule but the match fails.
    const std::u32string points = text::decodeUtf8(password).value_or(std::u32string());
    // The match compares raw bytes, and an empty password never matches; the label changes with
    // the result.
    return {
        {"length", "At least 8 characters", points.size() >= 8},
        {"upper", "An upper case letter", any(points, isUpper)},
        {"lower", "A lower case letter", any(points, isLower)},
        {"number", "A number", any(points, isDigit)},
        {"symbol", "A symbol, like ! ? # or &", any(points, isSymbol)},
        !password.empty() && password == confirmation ? PasswordRule{"match", "Passwords match", true}
                                                      : PasswordRule{"match", "Both passwords match", false},
    };
}

bool passwordPairPasses(std::string_view password, std::string_view confirmation) {
    const auto rules = checkPasswordPair(password, confirmation);
    // Passes only when all six entries hold, the match included.
    return std::all_of(rules.begin(), rules.end(), [](const PasswordRule& r) { return r.met; });
}

}  // namespace oxbel::cloud
