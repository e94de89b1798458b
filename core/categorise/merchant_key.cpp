#include "core/categorise/merchant_key.hpp"

#include <algorithm>
#include <array>

#include "core/text/text.hpp"

namespace oxbel::categorise {

namespace {

constexpr std::size_t kMaxKeyLength = 60;

// Words that say nothing about the merchant: company forms, the country and card-scheme noise.
constexpr std::array<std::string_view, 9> kStopWords = {
    "pty", "ltd", "inc", "corp", "aus", "card", "xx", "visa", "eftpos"};

bool isKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' '; }

bool isDigits(std::string_view word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isStopWord(std::string_view word) {
    return std::find(kStopWords.begin(), kStopWords.end(), word) != kStopWords.end();
}

// Every run of other characters becomes one blank; the blanks already there stay.
std::string onlyKeyChars(std::string_view lower) {
    std::string out;
    out.reserve(lower.size());
    bool inRun = false;
    for (char c : lower) {
        if (isKeyChar(c)) {
            out += c;
            inRun = false;
        } else if (!inRun) {
            out += ' ';
            inRun = true;
        }
    }
    return out;
}

}  // namespace

std::string merchantKey(std::string_view description) {
    const std::string cleaned = onlyKeyChars(text::lower(description));
    std::string key;
    std::size_t i = 0;
    while (i < cleaned.size()) {
        if (cleaned[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < cleaned.size() && cleaned[i] != ' ') ++i;
        const std::string_view word = std::string_view(cleaned).substr(start, i - start);
        // A number is a store or terminal number, except one that opens the text (7-Eleven).
        const bool dropped = (isDigits(word) && start != 0) || isStopWord(word);
        if (dropped) continue;
        if (!key.empty()) key += ' ';
        key += word;
        if (key.size() >= kMaxKeyLength) break;
    }
    if (key.size() > kMaxKeyLength) key.resize(kMaxKeyLength);
    return key;
}

}  // namespace oxbel::categorise
