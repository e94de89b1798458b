/*
 * Reads, formats and masks dates written day first. parseDayFirstDate scans day, separator, month,
 * separator and a four-digit year with readNumber. It then relies on dates.hpp for the real-day
 * check and the YYYY-MM-DD text. formatDayFirstDate turns that text back into day-first form, and
 * maskDayFirstDate reshapes partial input as it is typed.
 */
#include "core/dates/day_first.hpp"

#include "core/dates/dates.hpp"

namespace oxbel::dates {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSeparator(char c) { return c == '/' || c == '.' || c == '-'; }

std::string digitsOf(std::string_view s) {
    std::string out;
    for (char c : s)
        if (isDigit(c)) out += c;
    return out;
}

// Reads one to `most` digits at `at` into `value`.
bool readNumber(std::string_view s, std::size_t& at, std::size_t least, std::size_t most, int& value) {
    std::size_t start = at;
    value = 0;
    while (at < s.size() && at - start < most && isDigit(s[at])) value = value * 10 + (s[at++] - '0');
    return at - start >= least;
}

}  // namespace

std::optional<std::string> parseDayFirstDate(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::size_t at = 0;
    CivilDate d;
    // The two separators need not match, so 3.7-2025 reads as 2025-07-03; anything after the year
    // refuses the text.
    if (!readNumber(text, at, 1, 2, d.day) || at >= text.size() || !isSeparator(text[at++]) ||
        !readNumber(text, at, 1, 2, d.month) || at >= text.size() || !isSeparator(text[at++]) ||
        !readNumber(text, at, 4, 4, d.year) || at != text.size())
        return std::nullopt;
    if (d.year < 1900 || d.year > 2200 || !isRealDate(d)) return std::nullopt;
    return isoText(d);
}

std::string formatDayFirstDate(std::string_view text) {
    static constexpr std::string_view kShape = "dddd-dd-dd";
    if (text.size() < kShape.size()) return std::string(text);
    for (std::size_t i = 0; i < kShape.size(); ++i)
        if (kShape[i] == 'd' ? !isDigit(text[i]) : text[i] != '-') return std::string(text);
    return std::string(text.substr(8, 2)) + "/" + std::string(text.substr(5, 2)) + "/" +
           std::string(text.substr(0, 4));
}

std::string maskDayFirstDate(std::string_view text) {
    std::size_t lastSlash = text.rfind('/');
    bool shortPart = false;
    if (lastSlash != std::string_view::npos) {
        std::size_t start = 0;
        // Only parts that end at a slash are checked, not the part being typed after the last
        // slash. A part with a single digit means the day or month was typed short.
        while (start <= lastSlash) {
            std::size_t end = text.find('/', start);
            if (digitsOf(text.substr(start, end - start)).size() == 1) shortPart = true;
            start = end + 1;
        }
    }
    // When a part is short, the user's own slashes and digits are kept, cut to ten characters,
    // since inserting slashes by position would misread 3/7.
    if (shortPart) {
        std::string kept;
        for (char c : text)
            if (isDigit(c) || c == '/') kept += c;
        return kept.substr(0, 10);
    }
    // Otherwise slashes go after the second and fourth of up to eight digits, so 311225 becomes
    // 31/12/25.
    std::string d = digitsOf(text).substr(0, 8);
    if (d.size() <= 2) return d;
    if (d.size() <= 4) return d.substr(0, 2) + "/" + d.substr(2);
    return d.substr(0, 2) + "/" + d.substr(2, 2) + "/" + d.substr(4);
}

}  // namespace oxbel::dates
