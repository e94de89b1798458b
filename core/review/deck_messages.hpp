#pragma once
// What both review decks say to a step they cannot take.

#include <string_view>

namespace oxbel::review {

// A choice the current card does not offer.
inline constexpr std::string_view kNotAChoice = "That is not one of the choices.";
// A step asked of a deck that is not open (or, for a new account, not the account deck).
inline constexpr std::string_view kDeckNotOpen = "The deck is not open.";

}  // namespace oxbel::review
