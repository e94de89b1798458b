#include <iostream>
#include <memory>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "core/shell/appearance.hpp"
#include "host/device_prefs.hpp"

namespace oxbel::api {

namespace {

Result<std::string> keyArg(const json::Value& args) {
    auto key = textArg(args, "key");
    if (key && !host::DevicePrefs::isKey(*key)) return Result<std::string>::failure("invalid preference key");
    return key;
}

void store(host::DevicePrefs& prefs, std::string_view key, std::optional<std::string> value) {
    if (Status saved = prefs.set(key, std::move(value)); !saved)
        std::cerr << "oxbel: device preferences not saved: " << saved.error() << '\n';
}

std::optional<std::string_view> stored(const host::DevicePrefs& prefs, std::string_view key,
                                       std::optional<std::string>& holder) {
    holder = prefs.get(key);
    if (!holder) return std::nullopt;
    return std::string_view(*holder);
}

// The look as stored, with the tables the settings offer.
json::Value appearance(const host::DevicePrefs& prefs) {
    std::optional<std::string> theme, style, glass, accent;
    const std::string_view styleId = shell::readStyle(stored(prefs, shell::kStyleKey, style), stored(prefs, shell::kGlassKey, glass));
    const std::string accentId = shell::readAccent(stored(prefs, shell::kAccentKey, accent));
    json::Array styles, accents;
    for (const shell::StyleChoice& choice : shell::styleChoices())
        styles.push_back(json::Object{{"id", choice.id}, {"label", choice.label}, {"description", choice.description}});
    for (const shell::AccentChoice& choice : shell::accentChoices())
        accents.push_back(json::Object{{"id", choice.id}, {"label", choice.label}, {"hue", choice.hue}});
    return json::Object{
        {"theme", shell::readTheme(stored(prefs, shell::kThemeKey, theme))},
        {"style", styleId},
        {"styleClass", styleId == shell::kDefaultStyle ? std::string() : "style-" + std::string(styleId)},
        {"accent", accentId},
        {"accentHue", shell::accentHue(accentId)},
        {"styles", std::move(styles)},
        {"accents", std::move(accents)},
    };
}

// Applying a style stores it and retires the older glass key.
void applyStyle(host::DevicePrefs& prefs, std::string_view style) {
    store(prefs, shell::kStyleKey, std::string(shell::knownStyleOr(style)));
    store(prefs, shell::kGlassKey, std::nullopt);
}

void applyAccent(host::DevicePrefs& prefs, std::string_view accent) {
    store(prefs, shell::kAccentKey, shell::readAccent(accent));
}

// The look of this device, each answering the look to paint (theme, style, accent and its hue,
// and the tables of styles and accents). Like pref_set, none fails for want of a disk.
// apply_stored_appearance: stores the style and accent back as read (retiring the older glass key).
// set_theme {theme}, set_style {style}, set_accent {accent}: unknown values store the default.
// set_accent_hue {hue}: a hue picked as any number, stored as a custom accent.
void addAppearanceCommands(CommandTable& table, const std::shared_ptr<HostServices>& services) {
    auto prefs = std::shared_ptr<host::DevicePrefs>(services, &services->preferences);
    auto add = [&](std::string name, Handler handler) {
        table.add(std::move(name), [services, handler = std::move(handler)](const json::Value& args) {
            std::lock_guard<std::mutex> held(services->lock);
            return handler(args);
        });
    };
    add("apply_stored_appearance", [prefs](const json::Value&) -> Reply {
        const json::Value look = appearance(*prefs);
        applyStyle(*prefs, look["style"].asString());
        applyAccent(*prefs, look["accent"].asString());
        return look;
    });
    add("set_theme", [prefs](const json::Value& args) -> Reply {
        auto theme = textArg(args, "theme");
        if (!theme) return Reply::failure(theme.error());
        store(*prefs, shell::kThemeKey, std::string(shell::readTheme(*theme)));
        return appearance(*prefs);
    });
    add("set_style", [prefs](const json::Value& args) -> Reply {
        auto style = textArg(args, "style");
        if (!style) return Reply::failure(style.error());
        applyStyle(*prefs, *style);
        return appearance(*prefs);
    });
    add("set_accent", [prefs](const json::Value& args) -> Reply {
        auto accent = textArg(args, "accent");
        if (!accent) return Reply::failure(accent.error());
        applyAccent(*prefs, *accent);
        return appearance(*prefs);
    });
    add("set_accent_hue", [prefs](const json::Value& args) -> Reply {
        auto hue = numberArg(args, "hue");
        if (!hue) return Reply::failure(hue.error());
        std::optional<std::string> accent = shell::customAccent(*hue);
        if (!accent) return Reply::failure("argument hue must be a number");
        applyAccent(*prefs, *accent);
        return appearance(*prefs);
    });
}

}  // namespace

// pref_get {key, default?}: the stored text, else `default` (null when absent).
// pref_set {key, value}: stores the text, or removes the key when value is null or absent. It never
// fails for want of a disk: the value holds for this session and the reason goes to stderr.
void addPreferenceCommands(CommandTable& table, const Context& context) {
    auto services = servicesOf(context);
    auto prefs = std::shared_ptr<host::DevicePrefs>(services, &services->preferences);

    table.add("pref_get", [services, prefs](const json::Value& args) -> Reply {
        std::lock_guard<std::mutex> held(services->lock);
        auto key = keyArg(args);
        if (!key) return Reply::failure(key.error());
        if (auto value = prefs->get(*key)) return json::Value(*value);
        return args["default"];
    });

    table.add("pref_set", [services, prefs](const json::Value& args) -> Reply {
        std::lock_guard<std::mutex> held(services->lock);
        auto key = keyArg(args);
        if (!key) return Reply::failure(key.error());
        const json::Value& value = args["value"];
        if (!value.isNull() && !value.isString()) return Reply::failure("argument value must be a text or null");
        std::optional<std::string> text;
        if (value.isString()) text = value.asString();
        store(*prefs, *key, std::move(text));
        return json::Value();
    });

    addAppearanceCommands(table, services);
}

}  // namespace oxbel::api
