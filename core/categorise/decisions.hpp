#pragma once
// What the user has decided about merchants, and the rules that reuse those decisions.
//
// Invariants:
// - `merchantCategories` maps a merchant key to {category, name, by}. One entry per key; a later
//   decision overwrites the earlier one in place (the member keeps its position) and keeps the
//   entry's display name, which only the user sets.
// - A category chosen by hand ("user") or by a merchant decision ("merchant") is settled and is
//   never replaced by a machine pass; "auto", "keyword" and "ai" (and no source with no category)
//   are machine guesses and may be.
// - The learned pass runs on every import; it has no switch, so importing never undoes a decision.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/categorise/rules.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::categorise {

struct MerchantEntry {
    std::string category;
    std::string name;  // "" for none
    std::string by;
};

// `merchantCategories` indexed once for the lookups of one pass.
class MerchantDecisions {
public:
    explicit MerchantDecisions(json::Value merchantCategories);

    bool empty() const { return entries_.empty(); }
    // The entry stored under exactly `key` (the last one when the stored object repeats a key);
    // null when there is none or it is not an object.
    const MerchantEntry* find(std::string_view key) const;

private:
    json::Value stored_;
    std::unordered_map<std::string_view, MerchantEntry> entries_;
};

// `merchantCategories` with the entry for `key` set to `category`, by the user, keeping the
// entry's name.
json::Value rememberDecision(const json::Value& merchantCategories, std::string_view key,
                             std::string_view category);

// What saving a row in the editor teaches: an expense with a category writes the entry for its
// merchant key, unless the key is empty or the user already filed the merchant under that
// category (then `merchantCategories` itself comes back).
json::Value rememberEditorChoice(const json::Value& merchantCategories, const ledger::Transaction& saved);

// True when the row's category is a machine guess that a decision may replace.
bool isMachineCategorised(const ledger::Transaction& tx);

// The transactions with each row listed in `ids` filed under `category` by a merchant decision;
// every other row is handed on as the same pointer.
ledger::Collection<ledger::Transaction> applyDecision(
    const ledger::Collection<ledger::Transaction>& transactions,
    const std::unordered_set<std::string>& ids, std::string_view category);

// The ledger's categories (`categoryList` of its settings), as the learned pass takes them.
CategoryNames categoryNamesOf(const json::Value& settings);

// The learned-category pass: each expense whose category is a machine guess takes the category
// the user gave its merchant, when that category is among `categories` (or none are given).
std::vector<ledger::TxPtr> applyLearnedCategories(std::vector<ledger::TxPtr> rows,
                                                  const MerchantDecisions& decisions,
                                                  const CategoryNames& categories);

// The type of money coming in that carries no type of its own: "received" for a refund or a
// reversal, or for a merchant the user files under a spending category; "income" otherwise.
std::string_view incomingType(std::string_view description, const MerchantDecisions& decisions);

}  // namespace oxbel::categorise
