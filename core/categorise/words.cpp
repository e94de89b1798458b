/*
 * Finds a needle only where it sits on a word boundary. findWord tries each raw occurrence from
 * `from` on, stepping one byte so overlapping ones are seen. It keeps the first with a boundary at
 * its start and, for Whole, at its end as well.
 */
#include "core/categorise/words.hpp"

namespace oxbel::categorise {

namespace {

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBoundary(std::string_view s, std::size_t at) {
    const bool before = at > 0 && isWordChar(s[at - 1]);
    const bool after = at < s.size() && isWordChar(s[at]);
    // A boundary is where exactly one side is a word character; either end of the string counts as
    // non-word.
    return before != after;
}

}  // namespace

std::size_t findWord(std::string_view haystack, std::string_view needle, WordEdge edge,
                     std::size_t from) {
    for (std::size_t at = haystack.find(needle, from); at != std::string_view::npos;
         at = haystack.find(needle, at + 1)) {
        if (!isBoundary(haystack, at)) continue;
        if (edge == WordEdge::Whole && !isBoundary(haystack, at + needle.size())) continue;
        return at;
    }
    return std::string_view::npos;
}

}  // namespace oxbel::categorise
