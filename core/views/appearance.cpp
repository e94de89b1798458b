/*
 * Builds the appearance object: the chosen theme, style and accent, the class and hue derived from
 * them, and the style and accent tables from core/shell.
 */
#include "core/views/appearance.hpp"

#include <string>

#include "core/shell/appearance.hpp"

namespace oxbel::views {

json::Value appearanceJson(std::string_view theme, std::string_view style, std::string_view accent) {
    json::Array styles, accents;
    for (const shell::StyleChoice& choice : shell::styleChoices())
        styles.push_back(json::Object{{"id", choice.id}, {"label", choice.label}, {"description", choice.description}});
    for (const shell::AccentChoice& choice : shell::accentChoices())
        accents.push_back(json::Object{{"id", choice.id}, {"label", choice.label}, {"hue", choice.hue}});
    // The default style gets an empty styleClass; any other style id s gets "style-" followed by
    // s.
    return json::Object{
        {"theme", theme},
        {"style", style},
        {"styleClass", style == shell::kDefaultStyle ? std::string() : "style-" + std::string(style)},
        {"accent", accent},
        {"accentHue", shell::accentHue(accent)},
        {"styles", std::move(styles)},
        {"accents", std::move(accents)},
    };
}

}  // namespace oxbel::views
