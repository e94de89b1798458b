#pragma once
// The shapes every view model's JSON is built from: a list of items, an optional text, and an
// action's {toast} reply.
// Member names and kinds follow ui/src/viewmodels.ts, which the contract test checks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"

namespace oxbel::views {

template <typename T, typename F>
json::Value arrayOf(const std::vector<T>& items, F toJson) {
    json::Array array;
    array.reserve(items.size());
    for (const T& item : items) array.push_back(toJson(item));
    return array;
}

// The text, or null when there is none.
inline json::Value textOrNull(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

// {toast}: what an action (delete, link, unlink) answers; "" shows no toast.
inline json::Value toastJson(std::string_view text) { return json::Object{{"toast", json::Value(text)}}; }

}  // namespace oxbel::views
