/*
 * Rearranges a dashboard row's card keys by a saved JSON order. Saved keys that name a present
 * card come first, each once and in saved order, then every remaining key follows in natural
 * order.
 */
#include "core/views/widget_order.hpp"

#include <algorithm>
#include <unordered_set>

namespace oxbel::views {

std::vector<std::string> orderedKeys(const json::Value& saved, const std::vector<std::string>& keys) {
    // Both sets hold views into `keys` and the saved strings, so they stay valid only while those
    // live, which holds for the length of this call.
    std::unordered_set<std::string_view> present(keys.begin(), keys.end());
    std::unordered_set<std::string_view> placed;
    std::vector<std::string> order;
    order.reserve(keys.size());
    for (const json::Value& v : saved.asArray()) {
        if (!v.isString()) continue;
        std::string_view key = v.asString();
        // A key saved twice fails `placed.insert` the second time, so it is placed once. Keys
        // naming no card are skipped by `present`.
        if (present.count(key) && placed.insert(key).second) order.emplace_back(key);
    }
    for (const std::string& key : keys)
        if (placed.insert(key).second) order.push_back(key);
    return order;
}

}  // namespace oxbel::views
