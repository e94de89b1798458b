#pragma once
// The names a user gives the ledger's lists (profiles, categories, merchant aliases) and the
// colours chosen beside them.
//
// Invariants:
// - A name is kept as typed, trimmed. It holds no control characters (a tab or a line break would
//   break every list and export row it appears in) and at most kNameLength characters, counted as
//   the page counts them, so a pasted page of text never becomes a name.
// - A chosen colour is "#" and six hexadecimal digits, the one form the page's colour inputs give
//   and the only one a colour input can show again.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace oxbel::ledger {

inline constexpr std::size_t kNameLength = 60;
// An emoji beside a name: one symbol, which may be several characters joined (a family, a flag).
inline constexpr std::size_t kEmojiLength = 16;

// The user's message when the trimmed `name` cannot be used, or none. `subject` opens the message:
// "A profile name", "An alias".
std::optional<std::string> nameProblem(std::string_view name, std::string_view subject,
                                       std::size_t limit = kNameLength);

bool isChosenColor(std::string_view color);
// The message for a colour that is not a chosen colour.
inline constexpr std::string_view kNotAColor = "Choose the colour with the colour picker.";

}  // namespace oxbel::ledger
