#pragma once
// The text colour drawn on a coloured account card, chosen for contrast (WCAG relative luminance).
//
// Invariants:
// - Text on a card stays readable: an ink reaching a contrast of 4.5 is preferred (the dark ink
//   on a tie); when neither does, plain black or white, whichever contrasts more.
// - A fill that is not three or six hexadecimal digits (with or without "#") gets the dark ink.

#include <optional>
#include <string_view>

namespace oxbel::views {

inline constexpr std::string_view kDarkInk = "#1c2130";

// Relative luminance of "#rgb" / "#rrggbb" (the "#" optional), or none when unreadable.
std::optional<double> relativeLuminance(std::string_view color);
// (lighter + 0.05) ÷ (darker + 0.05).
double contrastRatio(double luminanceA, double luminanceB);
std::string_view inkFor(std::string_view fill);

}  // namespace oxbel::views
