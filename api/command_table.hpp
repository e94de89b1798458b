#pragma once
// The one command table that both the window's bridge and browser mode serve.
//
// Invariants:
// - A command takes one JSON object of named arguments and answers either a JSON result or
//   exactly one error text. Nothing thrown by a handler escapes `invoke`: it becomes the error.
// - An unknown name, arguments that are not an object, a missing argument or one of the wrong
//   kind are failures with a text, never crashes.
// - Handlers parse, call the core or host, and format; rules live below this layer.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/value.hpp"

namespace oxbel::api {

using Reply = Result<json::Value>;
using Handler = std::function<Reply(const json::Value& args)>;

class CommandTable {
public:
    // Registers `name`; a name registered already is a wiring bug and throws std::logic_error.
    void add(std::string name, Handler handler);
    bool has(std::string_view name) const;

    Reply invoke(std::string_view name, const json::Value& args) const;
    // `argsJson` is the text of the arguments object ("" counts as "{}").
    Reply invokeText(std::string_view name, std::string_view argsJson) const;

private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace oxbel::api
