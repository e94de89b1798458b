#pragma once
// The two shapes every view model's JSON is built from: a list of items and an optional text.
// Member names and kinds follow ui/src/viewmodels.ts, which the contract test checks.

#include <optional>
#include <string>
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

}  // namespace oxbel::views
