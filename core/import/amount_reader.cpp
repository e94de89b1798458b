/*
 * Reads a bank statement amount by peeling off its markings in a fixed order: surrounding
 * parentheses, a DR or CR suffix, a sign, one leading currency, a second sign, then one trailing
 * currency. What is left must pass isPlainNumber before its commas are dropped and std::from_chars
 * parses it. Any negative marking met on the way makes the result negative.
 */
#include "core/import/amount_reader.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "core/text/text.hpp"

namespace oxbel::import {

namespace {

// Matches case-insensitively. substr clamps when `s` is shorter than the prefix, so a short `s`
// simply fails. On a match the rest is trimmed, so "$ 12" leaves "12".
bool removePrefix(std::string_view& s, std::string_view prefix) {
    if (!text::equalsIgnoringCase(s.substr(0, prefix.size()), prefix)) return false;
    s = text::trim(s.substr(prefix.size()));
    return true;
}

// The size check comes first because s.size() - suffix.size() would wrap around on a shorter `s`.
bool removeSuffix(std::string_view& s, std::string_view suffix) {
    if (s.size() < suffix.size() || !text::equalsIgnoringCase(s.substr(s.size() - suffix.size()), suffix))
        return false;
    s = text::trim(s.substr(0, s.size() - suffix.size()));
    return true;
}

// A leading "+" or "-"; true when it was "-".
bool removeSign(std::string_view& s) {
    if (removePrefix(s, "-")) return true;
    removePrefix(s, "+");
    return false;
}

constexpr std::array<std::string_view, 5> kLeadingCurrencies = {"A$", "$", "AUD", "USD", "NZD"};
constexpr std::array<std::string_view, 3> kTrailingCurrencies = {"AUD", "USD", "NZD"};

// Digits and commas, then optionally a point and digits, with at least one digit.
bool isPlainNumber(std::string_view s) {
    // Example: "1,234.50" passes. ",,," reads to the end with no digit and fails, and "12." and
    // ".5" fail too.
    std::size_t i = 0;
    bool digit = false;
    for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ','); ++i)
        digit = digit || s[i] != ',';
    if (i == 0) return false;
    if (i == s.size()) return digit;
    if (s[i] != '.' || i + 1 == s.size()) return false;
    for (++i; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return digit;
}

}  // namespace

std::optional<double> tryReadAmount(std::string_view input) {
    std::string_view s = text::trim(input);
    if (s.empty()) return std::nullopt;
    bool negative = false;
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = text::trim(s.substr(1, s.size() - 2));
    }
    if (removeSuffix(s, "DR")) negative = true;
    else removeSuffix(s, "CR");
    // There are two sign checks: "-$12" meets the minus before the currency, and "$-12" meets it
    // only after the currency is gone.
    negative = removeSign(s) || negative;
    for (std::string_view currency : kLeadingCurrencies)
        if (removePrefix(s, currency)) break;
    negative = removeSign(s) || negative;
    for (std::string_view currency : kTrailingCurrencies)
        if (removeSuffix(s, currency)) break;
    if (!isPlainNumber(s)) return std::nullopt;

    std::string digits;
    digits.reserve(s.size());
    for (char c : s)
        if (c != ',') digits += c;
    double value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                        std::chars_format::fixed);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -std::fabs(value) : value;
}

}  // namespace oxbel::import
