#pragma once
// Merchant groups: the pending rows gathered per merchant, each with a name and a suggested
// category, in the order the categorising deck works through them.
//
// Invariants:
// - A suggestion is always a category the user can choose (one of the given names, when names
//   are given). The bank's own categories on the rows ("guess") come first, then the user's
//   earlier decision ("remembered"), then the built-in rules ("list").
// - Ties in "most frequent" go to the value met first among the rows, newest first, so the
//   answer does not depend on the order rows were stored in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/categorise/decisions.hpp"
#include "core/categorise/rules.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::categorise {

struct Suggestion {
    std::string category;
    std::string_view from;  // "guess", "remembered" or "list"
};

struct MerchantGroup {
    std::string key;
    std::string name;
    std::vector<ledger::TxPtr> rows;  // newest first
    std::int64_t totalCents = 0;
    std::optional<Suggestion> suggestion;
};

// Most rows first, then the largest total, then the name in locale order.
std::vector<MerchantGroup> merchantGroups(const std::vector<ledger::TxPtr>& transactions,
                                          const json::Value& merchants,
                                          const MerchantDecisions& decisions,
                                          const CategoryNames& categories);

}  // namespace oxbel::categorise
