#pragma once
// The look of this device: light or dark theme, one of five visual styles, one accent hue. They
// are device preferences, never part of the ledger.
//
// Invariants:
// - Reading never fails: a stored value that is not one of ours reads as the default ("light",
//   "default", "blue"), so a preference written by an older or newer version cannot break the page.
// - An older version kept only the glass style, as "oxbel_glass" = "1". Reading honours it when no
//   style is stored; applying a style always removes it, so the two keys never disagree for long.
// - A custom accent is "h:" and one to three digits naming a hue below 360. A hue picked as any
//   number is rounded half up and brought into 0 to 359 before it is stored, so what is stored
//   always reads back as itself.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace oxbel::shell {

inline constexpr std::string_view kThemeKey = "oxbel_theme";
inline constexpr std::string_view kStyleKey = "oxbel_style";
inline constexpr std::string_view kGlassKey = "oxbel_glass";
inline constexpr std::string_view kAccentKey = "oxbel_accent";

inline constexpr std::string_view kLightTheme = "light";
inline constexpr std::string_view kDarkTheme = "dark";
inline constexpr std::string_view kDefaultStyle = "default";
inline constexpr std::string_view kDefaultAccent = "blue";

struct StyleChoice {
    std::string_view id;
    std::string_view label;
    std::string_view description;
};

struct AccentChoice {
    std::string_view id;
    std::string_view label;
    int hue;
};

// In the order the settings list them.
std::span<const StyleChoice> styleChoices();
std::span<const AccentChoice> accentChoices();

// "dark" when `stored` is "dark", else "light".
std::string_view readTheme(std::optional<std::string_view> stored);

// A known style id as itself; anything else as "default".
std::string_view knownStyleOr(std::string_view id);
// The stored style when known, else "glass" when the older glass key is "1", else "default".
std::string_view readStyle(std::optional<std::string_view> storedStyle, std::optional<std::string_view> storedGlass);

// The hue of a valid custom accent ("h:359" gives 359; "h:400", "h:", "h:1234", "h:-1" give none).
std::optional<int> customHue(std::string_view accent);
// The stored accent when it is a known id or a valid custom accent, else "blue".
std::string readAccent(std::optional<std::string_view> stored);
// The hue an accent paints with: the table's, the custom one, or blue's for anything else.
int accentHue(std::string_view accent);
// The custom accent for a hue picked as any number: "h:" and the hue rounded half up and wrapped
// into 0 to 359 (-30 gives "h:330", 359.5 gives "h:0"); none for a value that is not finite.
std::optional<std::string> customAccent(double hue);

}  // namespace oxbel::shell
