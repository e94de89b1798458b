#include "api/command_table.hpp"

#include <exception>

namespace oxbel::api {

void CommandTable::add(std::string name, Handler handler) {
    handlers_[std::move(name)] = std::move(handler);
}

bool CommandTable::has(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

Reply CommandTable::invoke(std::string_view name, const json::Value& args) const {
    auto it = handlers_.find(name);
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
    if (argsJson.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return invoke(name, json::Value(json::Object{}));
    auto parsed = json::parse(argsJson);
    if (!parsed) return Reply::failure("arguments are not JSON: " + parsed.error);
    return invoke(name, *parsed.value);
}

namespace {
Result<const json::Value*> member(const json::Value& args, std::string_view name) {
    const json::Value* v = args.find(name);
    if (!v || v->isNull()) return Result<const json::Value*>::failure("missing argument: " + std::string(name));
    return v;
}
}  // namespace

Result<std::string> textArg(const json::Value& args, std::string_view name) {
    auto v = member(args, name);
    if (!v) return Result<std::string>::failure(v.error());
    if (!(*v)->isString())
        return Result<std::string>::failure("argument " + std::string(name) + " must be a text");
    return (*v)->asString();
}

Result<double> numberArg(const json::Value& args, std::string_view name) {
    auto v = member(args, name);
    if (!v) return Result<double>::failure(v.error());
    if (!(*v)->isNumber())
        return Result<double>::failure("argument " + std::string(name) + " must be a number");
    return (*v)->asNumber();
}

Result<bool> boolArg(const json::Value& args, std::string_view name) {
    auto v = member(args, name);
    if (!v) return Result<bool>::failure(v.error());
    if (!(*v)->isBool())
        return Result<bool>::failure("argument " + std::string(name) + " must be true or false");
    return (*v)->asBool();
}

}  // namespace oxbel::api
