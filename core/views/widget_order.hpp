#pragma once
// The order in which a dashboard row shows its cards, after the user has rearranged them.
//
// Invariants:
// - A saved order never hides or duplicates a card: saved keys that no longer name a card are
//   ignored, a key saved twice counts once, and cards the saved order does not know follow in
//   their natural order.

#include <string>
#include <vector>

#include "core/json/value.hpp"

namespace oxbel::views {

// `keys` (the row's cards in natural order) rearranged by `saved`, a JSON array of card keys
// (anything else, or members that are not texts, are ignored).
std::vector<std::string> orderedKeys(const json::Value& saved, const std::vector<std::string>& keys);

}  // namespace oxbel::views
