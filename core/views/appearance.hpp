#pragma once
// The look of this device as the page paints it (ui/src/viewmodels.ts, `Appearance`): the theme,
// style and accent as read by core/shell/appearance, with the tables the settings offer.

#include <string_view>

#include "core/json/value.hpp"

namespace oxbel::views {

// `theme`, `style` and `accent` are values already read (known ids, or a custom "h:" hue).
json::Value appearanceJson(std::string_view theme, std::string_view style, std::string_view accent);

}  // namespace oxbel::views
