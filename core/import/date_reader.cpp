/*
 * Turns a bank date into YYYY-MM-DD by trying three readers in turn: an ISO prefix, day/month/year
 * numbers, and a day with a named month. Each reader walks the text with take and takeSeparator,
 * which advance a shared position only on success. The numbers then go to realDate, which rejects
 * days the calendar lacks.
 */
#include "core/import/date_reader.hpp"

#include <array>

#include "core/dates/dates.hpp"
#include "core/text/text.hpp"

namespace oxbel::import {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads a run of characters of one kind from `s` at `at`, between `min` and `max` long.
template <typename Kind>
std::optional<std::string_view> take(std::string_view s, std::size_t& at, std::size_t min,
                                     std::size_t max, Kind kind) {
    // Stops at `max` characters even when more of the kind follow, leaving them unread: takeYear
    // relies on that to refuse "20255", whose fifth digit stays behind. `at` moves only when the
    // run is long enough.
    std::size_t end = at;
    while (end < s.size() && end - at < max && kind(s[end])) ++end;
    if (end - at < min) return std::nullopt;
    std::string_view run = s.substr(at, end - at);
    at = end;
    return run;
}

bool takeSeparator(std::string_view s, std::size_t& at, std::string_view allowed) {
    if (at >= s.size() || allowed.find(s[at]) == std::string_view::npos) return false;
    ++at;
    return true;
}

// Has no overflow check; callers pass runs of at most four digits.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

// A two- or four-digit year that ends the text.
std::optional<int> takeYear(std::string_view s, std::size_t& at) {
    auto year = take(s, at, 2, 4, isDigit);
    // Three digits are refused, and the year must be the last thing in the text, so trailing words
    // make the whole date unreadable.
    if (!year || year->size() == 3 || at != s.size()) return std::nullopt;
    return year->size() == 2 ? 2000 + number(*year) : number(*year);
}

std::optional<std::string> realDate(int year, int month, int day) {
    const dates::CivilDate date{year, month, day};
    if (!dates::isRealDate(date)) return std::nullopt;
    return dates::isoText(date);
}

// 2025-04-03, and anything after the first ten characters ignored (2025-04-03T10:00).
std::optional<std::string> readIsoStart(std::string_view s) {
    // The length check guards the fixed indexing below.
    if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(s[i])) return std::nullopt;
    return realDate(number(s.substr(0, 4)), number(s.substr(5, 2)), number(s.substr(8, 2)));
}

// 03/04/2025, 3.4.25, 3-4/2025; month-first only when nothing else can be meant (04/23/2025).
std::optional<std::string> readNumeric(std::string_view s) {
    std::size_t at = 0;
    auto first = take(s, at, 1, 2, isDigit);
    if (!first || !takeSeparator(s, at, "/-.")) return std::nullopt;
    auto second = take(s, at, 1, 2, isDigit);
    if (!second || !takeSeparator(s, at, "/-.")) return std::nullopt;
    auto year = takeYear(s, at);
    if (!year) return std::nullopt;
    int day = number(*first);
    int month = number(*second);
    // Example: 04/23/2025 reads as day 4, month 23. The month is over 12 and the day is not, so
    // they swap to 23 April. 13/13/24 does not swap, and realDate refuses it.
    if (month > 12 && day <= 12) std::swap(day, month);
    return realDate(*year, month, day);
}

constexpr std::array<std::string_view, 12> kMonths = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

// 3-Apr-25, 03 April 2025.
std::optional<std::string> readNamedMonth(std::string_view s) {
    std::size_t at = 0;
    auto day = take(s, at, 1, 2, isDigit);
    if (!day || !takeSeparator(s, at, " -")) return std::nullopt;
    // Any run of three or more letters is taken, and only its first three, lowercased, must name a
    // month, so "Sept" and "April" both match.
    auto word = take(s, at, 3, s.size(), isLetter);
    if (!word || !takeSeparator(s, at, " -")) return std::nullopt;
    auto year = takeYear(s, at);
    if (!year) return std::nullopt;
    const std::string prefix = text::lower(word->substr(0, 3));
    for (std::size_t m = 0; m < kMonths.size(); ++m)
        if (kMonths[m] == prefix) return realDate(*year, static_cast<int>(m) + 1, number(*day));
    return std::nullopt;
}

}  // namespace

std::optional<std::string> tryReadDate(std::string_view input) {
    const std::string_view s = text::trim(input);
    if (s.empty()) return std::nullopt;
    // ISO goes first because only it accepts trailing text such as a time. A four-digit lead
    // cannot pass readNumeric anyway, since its first number is at most two digits.
    if (auto iso = readIsoStart(s)) return iso;
    if (auto numeric = readNumeric(s)) return numeric;
    return readNamedMonth(s);
}

}  // namespace oxbel::import
