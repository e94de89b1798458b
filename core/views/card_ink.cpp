/*
 * Parses "#rgb" or "#rrggbb" text into 0..255 channels, turns them into WCAG relative luminance,
 * and picks a card's text ink by contrast ratio. inkFor is the entry point: channels and linear
 * feed relativeLuminance, and contrastRatio compares the fill against the dark ink, white and
 * black.
 */
#include "core/views/card_ink.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace oxbel::views {

namespace {

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// The 0..255 channels of a colour, or none.
std::optional<std::array<int, 3>> channels(std::string_view color) {
    // The "#" is optional. After it is dropped, only 3 or 6 characters are accepted, so "" or
    // "#abcd" gives none.
    if (!color.empty() && color.front() == '#') color.remove_prefix(1);
    if (color.size() != 3 && color.size() != 6) return std::nullopt;
    std::array<int, 6> digits{};
    for (std::size_t i = 0; i < color.size(); ++i) {
        auto d = hexDigit(color[i]);
        if (!d) return std::nullopt;
        digits[i] = *d;
    }
    // The short form repeats each digit: 'f' gives 15 × 17 = 255 and '8' gives 136.
    if (color.size() == 3) return std::array<int, 3>{digits[0] * 17, digits[1] * 17, digits[2] * 17};
    return std::array<int, 3>{digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                              digits[4] * 16 + digits[5]};
}

// Converts an sRGB channel to linear light using the piecewise curve of the WCAG luminance
// formula.
double linear(int channel) {
    double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

std::optional<double> relativeLuminance(std::string_view color) {
    auto rgb = channels(color);
    if (!rgb) return std::nullopt;
    return 0.2126 * linear((*rgb)[0]) + 0.7152 * linear((*rgb)[1]) + 0.0722 * linear((*rgb)[2]);
}

double contrastRatio(double luminanceA, double luminanceB) {
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

std::string_view inkFor(std::string_view fill) {
    auto lum = relativeLuminance(fill);
    if (!lum) return kDarkInk;
    // kDarkInk is six hex digits, so its luminance is always present.
    double dark = contrastRatio(*lum, *relativeLuminance(kDarkInk));
    // White has luminance 1.
    double white = contrastRatio(*lum, 1.0);
    if (std::max(dark, white) >= 4.5) return dark >= white ? kDarkInk : "#ffffff";
    // Neither ink reaches 4.5, so the choice is between black (luminance 0) and white, with black
    // winning a tie.
    return contrastRatio(*lum, 0.0) >= white ? "#000000" : "#ffffff";
}

}  // namespace oxbel::views
