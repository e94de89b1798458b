#include <iostream>
#include <memory>

#include "api/commands.hpp"
#include "host/device_prefs.hpp"

namespace oxbel::api {

namespace {

Result<std::string> keyArg(const json::Value& args) {
    auto key = textArg(args, "key");
    if (key && !host::DevicePrefs::isKey(*key)) return Result<std::string>::failure("invalid preference key");
    return key;
}

}  // namespace

// pref_get {key, default?}: the stored text, else `default` (null when absent).
// pref_set {key, value}: stores the text, or removes the key when value is null or absent. It never
// fails for want of a disk: the value holds for this session and the reason goes to stderr.
void addPreferenceCommands(CommandTable& table, const Context& context) {
    auto prefs = std::make_shared<host::DevicePrefs>(context.dataDir);

    table.add("pref_get", [prefs](const json::Value& args) -> Reply {
        auto key = keyArg(args);
        if (!key) return Reply::failure(key.error());
        if (auto value = prefs->get(*key)) return json::Value(*value);
        return args["default"];
    });

    table.add("pref_set", [prefs](const json::Value& args) -> Reply {
        auto key = keyArg(args);
        if (!key) return Reply::failure(key.error());
        const json::Value& value = args["value"];
        if (!value.isNull() && !value.isString()) return Reply::failure("argument value must be a text or null");
        std::optional<std::string> text;
        if (value.isString()) text = value.asString();
        if (Status saved = prefs->set(*key, std::move(text)); !saved)
            std::cerr << "oxbel: device preferences not saved: " << saved.error() << '\n';
        return json::Value();
    });
}

}  // namespace oxbel::api
