#pragma once
// The built-in merchant rules: which category and display name a merchant key suggests.
//
// Invariants:
// - The rule table is walked in its fixed order and the first usable row wins, so a row shadows
//   every later row it also matches ("woolworths insurance" is Groceries, never Insurance).
// - A row is usable only when the user has its category (compared ignoring case); the answer is
//   spelled as the user spells the category, so it can be stored as it is.
// - Money moved between people or accounts (transfer, osko, payid, "payment … to") never gets a
//   rule suggestion, unless it is a bill (bpay, direct debit): a rule would file it as spending.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace oxbel::categorise {

// The user's category names, prepared once for the lookups of one pass.
class CategoryNames {
public:
    explicit CategoryNames(std::vector<std::string> names);

    bool empty() const { return names_.empty(); }
    // Exact membership.
    bool contains(std::string_view name) const;
    // The user's own spelling of `name`, compared ignoring case; null when the user has no such
    // category.
    const std::string* spelling(std::string_view name) const;

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::size_t> byLowerCase_;
};

struct RuleMatch {
    std::string category;             // as the user spells it
    std::optional<std::string> name;  // the merchant's proper name, when the table knows it
};

// The first usable built-in row whose pattern matches `key`; nothing for an empty key, an empty
// category list or a transfer-like key.
std::optional<RuleMatch> lookupRule(std::string_view key, const CategoryNames& categories);

// The transfer guard: true when `key` reads as money moved to a person or an account.
bool looksLikeTransfer(std::string_view key);

}  // namespace oxbel::categorise
