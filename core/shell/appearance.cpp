/*
 * Holds the style and accent tables and turns stored preference strings into known values, falling
 * back to the defaults. An accent is either a table id or "h:" followed by a hue, and customAccent
 * produces exactly the form that customHue and readAccent accept.
 */
#include "core/shell/appearance.hpp"

#include <array>
#include <cmath>

#include "core/money/rounding.hpp"

namespace oxbel::shell {

namespace {

constexpr std::array<StyleChoice, 5> kStyles{{
    {"default", "Default", "Flat panels, hairline borders"},
    {"minimal", "Minimal", "No boxes, just space and rules"},
    {"neo", "Neomorphic", "Soft extruded surfaces"},
    {"clay", "Clay", "Puffy pastel, deep radius"},
    {"glass", "Liquid Glass", "Translucent, blurred, lit"},
}};

constexpr std::array<AccentChoice, 6> kAccents{{
    {"blue", "Blue", 250},
    {"teal", "Teal", 195},
    {"green", "Green", 150},
    {"amber", "Amber", 75},
    {"coral", "Coral", 30},
    {"violet", "Violet", 300},
}};

constexpr std::string_view kCustomPrefix = "h:";
constexpr int kHues = 360;

const AccentChoice* knownAccent(std::string_view id) {
    for (const AccentChoice& accent : kAccents)
        if (accent.id == id) return &accent;
    return nullptr;
}

}  // namespace

std::span<const StyleChoice> styleChoices() { return kStyles; }
std::span<const AccentChoice> accentChoices() { return kAccents; }

std::string_view readTheme(std::optional<std::string_view> stored) {
    // An absent value compares unequal to "dark", so it reads as light.
    return stored == kDarkTheme ? kDarkTheme : kLightTheme;
}

std::string_view knownStyleOr(std::string_view id) {
    for (const StyleChoice& style : kStyles)
        if (style.id == id) return style.id;
    return kDefaultStyle;
}

std::string_view readStyle(std::optional<std::string_view> storedStyle, std::optional<std::string_view> storedGlass) {
    // A stored style counts only when knownStyleOr returns it unchanged; an unknown one falls
    // through to the glass key.
    if (storedStyle && knownStyleOr(*storedStyle) == *storedStyle) return knownStyleOr(*storedStyle);
    if (storedGlass == "1") return "glass";
    return kDefaultStyle;
}

std::optional<int> customHue(std::string_view accent) {
    if (!accent.starts_with(kCustomPrefix)) return std::nullopt;
    const std::string_view digits = accent.substr(kCustomPrefix.size());
    // At most three digits keeps the sum from overflowing. Leading zeros pass, so "h:007" gives 7.
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int hue = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        hue = hue * 10 + (c - '0');
    }
    if (hue >= kHues) return std::nullopt;
    return hue;
}

std::string readAccent(std::optional<std::string_view> stored) {
    if (stored && (knownAccent(*stored) || customHue(*stored))) return std::string(*stored);
    return std::string(kDefaultAccent);
}

int accentHue(std::string_view accent) {
    if (const AccentChoice* known = knownAccent(accent)) return known->hue;
    if (std::optional<int> hue = customHue(accent)) return *hue;
    // "blue" is in kAccents, so this lookup finds it.
    return knownAccent(kDefaultAccent)->hue;
}

std::optional<std::string> customAccent(double hue) {
    if (!std::isfinite(hue)) return std::nullopt;
    // fmod keeps the sign of its input, so the value is shifted by 360 and wrapped again: -30
    // gives -30 + 360 = 330, and 359.5 rounds to 360, which wraps to 0.
    const double wrapped = std::fmod(std::fmod(money::mathRound(hue), kHues) + kHues, kHues);
    return std::string(kCustomPrefix) + std::to_string(static_cast<int>(wrapped));
}

}  // namespace oxbel::shell
