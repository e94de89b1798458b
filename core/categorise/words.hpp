#pragma once
// Whole-word tests as the merchant rules use them: a word character is an ASCII letter, digit or
// underscore, and every other byte (blanks, punctuation, any byte of a non-ASCII character) is a
// boundary. Comparison is exact, byte for byte; callers lower-case first where case must not count.

#include <string_view>

namespace oxbel::categorise {

enum class WordEdge {
    Start,  // a word boundary before the text only (woolworths also finds woolworthsmetro)
    Whole,  // word boundaries before and after
};

// The offset of the first occurrence of `needle` in `haystack`, from `from` on, that has the
// boundaries `edge` asks for; npos when there is none.
std::size_t findWord(std::string_view haystack, std::string_view needle, WordEdge edge,
                     std::size_t from = 0);

inline bool containsWord(std::string_view haystack, std::string_view needle,
                         WordEdge edge = WordEdge::Whole) {
    return findWord(haystack, needle, edge) != std::string_view::npos;
}

}  // namespace oxbel::categorise
