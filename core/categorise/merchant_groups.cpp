/*
 * Builds the categorising deck. pendingByKey gathers pending rows by merchant key, keeping the
 * order in which each key first appears. Each group's rows are then sorted newest first before
 * suggest and nameOf read them, so a tie in "most frequent" goes to the newest row. Each group
 * then gets a suggestion, a display name and a cent total. Finally the groups are stably sorted
 * with comesFirst.
 */
#include "core/categorise/merchant_groups.hpp"

#include <algorithm>
#include <unordered_map>

#include "core/categorise/aliases.hpp"
#include "core/categorise/pending.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::categorise {

namespace {

// The most frequent non-empty value; a tie goes to the value met first.
std::string mostFrequent(const std::vector<std::string_view>& values) {
    // Only non-empty values are counted. The second pass walks the input in order and takes a
    // value only when its count strictly beats the best so far. For b, a, b, a both values count 2
    // and b wins; when every value is empty the result is "".
    std::unordered_map<std::string_view, std::size_t> counts;
    for (std::string_view v : values)
        if (!v.empty()) ++counts[v];
    std::string_view best;
    std::size_t bestCount = 0;
    for (std::string_view v : values) {
        if (v.empty() || counts[v] <= bestCount) continue;
        best = v;
        bestCount = counts[v];
    }
    return std::string(best);
}

template <typename Field>
std::string mostFrequentOf(const std::vector<ledger::TxPtr>& rows, Field field) {
    std::vector<std::string_view> values;
    values.reserve(rows.size());
    // The views point into the rows' own fields and are read before this returns, when the winner
    // is copied into a std::string.
    for (const ledger::TxPtr& tx : rows) values.push_back(field(*tx));
    return mostFrequent(values);
}

std::optional<Suggestion> suggest(const MerchantGroup& group, const MerchantEntry* entry,
                                  const std::optional<RuleMatch>& rule,
                                  const CategoryNames& categories) {
    // A category is usable when it is non-empty and, if the user gave any names, is exactly one of
    // them; with no names, every non-empty category passes.
    auto admissible = [&](const std::string& c) {
        return !c.empty() && (categories.empty() || categories.contains(c));
    };
    std::string guess = mostFrequentOf(group.rows, [](const ledger::Transaction& tx) -> std::string_view {
        return tx.category;
    });
    if (admissible(guess)) return Suggestion{std::move(guess), "guess"};
    if (entry && admissible(entry->category)) return Suggestion{entry->category, "remembered"};
    if (rule && admissible(rule->category)) return Suggestion{rule->category, "list"};
    return std::nullopt;
}

std::string nameOf(const MerchantGroup& group, const json::Value& merchants,
                   const MerchantEntry* entry, const std::optional<RuleMatch>& rule) {
    // The name comes from the first source that has one: the alias found for the key in merchants,
    // the saved decision, the rule's display name, the most frequent description, and last the key
    // itself.
    if (auto alias = aliasByKey(group.key, merchants)) return std::string(*alias);
    if (entry && !entry->name.empty()) return entry->name;
    if (rule && rule->name && !rule->name->empty()) return *rule->name;
    std::string description = mostFrequentOf(
        group.rows, [](const ledger::Transaction& tx) -> std::string_view { return tx.description; });
    return description.empty() ? group.key : description;
}

std::vector<MerchantGroup> pendingByKey(const std::vector<ledger::TxPtr>& transactions) {
    std::vector<MerchantGroup> groups;
    std::unordered_map<std::string, std::size_t> index;
    for (const ledger::TxPtr& tx : transactions) {
        auto key = pendingKey(*tx);
        if (!key) continue;
        // The map copies the key here, before the new group moves it in; moving it first would
        // leave the map entry keyed by an empty string.
        auto [it, added] = index.try_emplace(*key, groups.size());
        if (added) groups.push_back(MerchantGroup{std::move(*key), {}, {}, 0, std::nullopt});
        groups[it->second].rows.push_back(tx);
    }
    return groups;
}

bool comesFirst(const MerchantGroup& a, const MerchantGroup& b) {
    // Ties on row count and total fall to locale name order. Equal names compare false both ways,
    // so stable_sort keeps first-seen order.
    if (a.rows.size() != b.rows.size()) return a.rows.size() > b.rows.size();
    if (a.totalCents != b.totalCents) return a.totalCents > b.totalCents;
    return text::compareInLocale(a.name, b.name) < 0;
}

}  // namespace

std::vector<MerchantGroup> merchantGroups(const std::vector<ledger::TxPtr>& transactions,
                                          const json::Value& merchants,
                                          const MerchantDecisions& decisions,
                                          const CategoryNames& categories) {
    std::vector<MerchantGroup> groups = pendingByKey(transactions);
    for (MerchantGroup& group : groups) {
        std::stable_sort(group.rows.begin(), group.rows.end(),
                         [](const ledger::TxPtr& a, const ledger::TxPtr& b) { return a->date > b->date; });
        const MerchantEntry* entry = decisions.find(group.key);
        const std::optional<RuleMatch> rule = lookupRule(group.key, categories);
        group.suggestion = suggest(group, entry, rule, categories);
        group.name = nameOf(group, merchants, entry, rule);
        // The total is summed before the outer sort, because comesFirst reads totalCents and name.
        for (const ledger::TxPtr& tx : group.rows)
            group.totalCents = money::addCents(group.totalCents, money::toCents(tx->amount));
    }
    std::stable_sort(groups.begin(), groups.end(), comesFirst);
    return groups;
}

}  // namespace oxbel::categorise
