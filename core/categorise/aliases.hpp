#pragma once
// The user's merchant aliases (`merchants`): raw name → display alias.
//
// Invariants:
// - The aliases are one JSON object in the settings, and its member order is the order the user
//   added them in. Display by containment takes the first raw name in that order, so the order is
//   data: it survives storage and sync because settings objects keep their members in order, and
//   overwriting an alias keeps its position.
// - Raw names and aliases are trimmed and never empty; a member whose value is not text is no
//   alias.

#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.hpp"

namespace oxbel::categorise {

// The user's message when the trimmed raw name or alias cannot be used (ledger/names.hpp), or none.
std::optional<std::string> aliasProblem(std::string_view raw, std::string_view alias);

// `merchants` with `raw` shown as `alias`, both trimmed; `merchants` itself when either is empty.
json::Value withAlias(const json::Value& merchants, std::string_view raw, std::string_view alias);
json::Value withoutAlias(const json::Value& merchants, std::string_view raw);

// The alias of the first raw name (in insertion order) found in the description, both
// lower-cased; else the description itself. For the transactions list and detail.
std::string aliasByContainment(std::string_view description, const json::Value& merchants);

// The alias stored under exactly the merchant key; null when there is none. For merchant groups
// and the merchant rankings.
std::optional<std::string_view> aliasByKey(std::string_view key, const json::Value& merchants);

}  // namespace oxbel::categorise
