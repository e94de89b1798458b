/*
 * Checks the names users type for list entries and the colours picked beside them. nameProblem
 * looks for control characters before it checks length, so a name with both faults gets the
 * control-character message, and each message opens with the caller's `subject`.
 */
#include "core/ledger/names.hpp"

#include <algorithm>
#include <cctype>

#include "core/text/utf8.hpp"

namespace oxbel::ledger {

namespace {

// C0 and C1 controls and DEL, as single bytes or as the two-byte forms of U+0080 to U+009F.
bool holdsControlCharacter(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return true;
        // A 0xc2 lead byte followed by a byte up to 0x9f encodes U+0080 to U+009F in UTF-8.
        if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9f) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> nameProblem(std::string_view name, std::string_view subject, std::size_t limit) {
    if (holdsControlCharacter(name))
        return std::string(subject) + " cannot hold tabs, line breaks or other control characters.";
    // The name is too long exactly when cutting it to `limit` characters leaves a shorter string.
    if (text::firstCharacters(name, limit).size() < name.size())
        return std::string(subject) + " can be at most " + std::to_string(limit) + " characters.";
    return std::nullopt;
}

bool isChosenColor(std::string_view color) {
    // isxdigit accepts either case, so "#A0b1C2" passes; the unsigned char cast keeps bytes above
    // 0x7f from being passed as negative values.
    return color.size() == 7 && color.front() == '#' &&
           std::all_of(color.begin() + 1, color.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace oxbel::ledger
