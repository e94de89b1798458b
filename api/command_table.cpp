/*
 * Maps command names to handlers and turns every call into a Reply. invokeText parses the argument
 * text and defers to invoke, which checks the name, then the argument kind, then runs the handler
 * with any exception caught.
 */
#include "api/command_table.hpp"

#include <exception>
#include <stdexcept>

namespace oxbel::api {

void CommandTable::add(std::string name, Handler handler) {
    // Checked before emplace, which would otherwise keep the first handler silently.
    if (has(name)) throw std::logic_error("command registered twice: " + name);
    handlers_.emplace(std::move(name), std::move(handler));
}

bool CommandTable::has(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

Reply CommandTable::invoke(std::string_view name, const json::Value& args) const {
    auto it = handlers_.find(name);
    // The name is checked before the arguments, so an unknown command reports itself even when the
    // arguments are bad.
    if (it == handlers_.end()) return Reply::failure("unknown command: " + std::string(name));
    if (!args.isObject()) return Reply::failure("arguments must be a JSON object");
    try {
        return it->second(args);
    } catch (const std::exception& e) {
        return Reply::failure(std::string(name) + " failed: " + e.what());
    } catch (...) {
        return Reply::failure(std::string(name) + " failed");
    }
}

Reply CommandTable::invokeText(std::string_view name, std::string_view argsJson) const {
    // Whitespace-only text, made of spaces, tabs and line breaks, counts as an empty object.
    if (argsJson.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return invoke(name, json::Value(json::Object{}));
    auto parsed = json::parse(argsJson);
    if (!parsed) return Reply::failure("arguments are not JSON: " + parsed.error);
    return invoke(name, *parsed.value);
}

}  // namespace oxbel::api
