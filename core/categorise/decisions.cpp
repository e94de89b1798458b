/*
 * Keeps the user's per-merchant category decisions and reuses them. MerchantDecisions indexes the
 * stored JSON once so that a pass can look merchants up by key. rememberDecision and
 * rememberEditorChoice return updated JSON for the settings. applyDecision and
 * applyLearnedCategories refile rows, and incomingType uses the same decisions to tell a refund
 * from income.
 */
#include "core/categorise/decisions.hpp"

#include <algorithm>
#include <array>

#include "core/categorise/merchant_key.hpp"
#include "core/categorise/words.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/types.hpp"
#include "core/text/text.hpp"

namespace oxbel::categorise {

namespace {

// The `by` value that marks a decision as the user's own. Only entries with this mark are ever
// applied.
constexpr std::string_view kByUser = "user";

// Categories that file money moved rather than money spent.
constexpr std::array<std::string_view, 4> kNonSpendingCategories = {
    "Investments", "Savings", "Transfer", "Income"};

constexpr std::array<std::string_view, 6> kRefundWords = {
    "refund", "refunded", "refunds", "reversal", "reversed", "chargeback"};

// Each refund word must appear as a whole word in the lower-cased text, and "charge back" is also
// checked as a two-word phrase.
bool readsAsRefund(std::string_view description) {
    const std::string lower = text::lower(description);
    return std::any_of(kRefundWords.begin(), kRefundWords.end(),
                       [&](std::string_view word) { return containsWord(lower, word); }) ||
           containsWord(lower, "charge back");
}

// Any category not in the short non-spending list counts as spending.
bool isSpendingCategory(std::string_view category) {
    return std::find(kNonSpendingCategories.begin(), kNonSpendingCategories.end(), category) ==
           kNonSpendingCategories.end();
}

// The category the user taught for `key`, when it may be applied with these categories.
std::optional<std::string> learnedCategory(const MerchantDecisions& decisions,
                                           std::string_view key, const CategoryNames& categories) {
    const MerchantEntry* entry = decisions.find(key);
    if (!entry || entry->by != kByUser || entry->category.empty()) return std::nullopt;
    // An empty set of category names puts no limit on which learned categories may be applied.
    if (!categories.empty() && !categories.contains(entry->category)) return std::nullopt;
    return entry->category;
}

ledger::TxPtr filedByMerchant(const ledger::TxPtr& tx, std::string_view category) {
    return ledger::withCategory(tx, category, "merchant");
}

}  // namespace

// The map's keys point into the member names of `stored_`, which this object keeps for that
// reason. A key that appears again overwrites the earlier entry, and a member that is not an
// object removes any earlier entry with that key.
MerchantDecisions::MerchantDecisions(json::Value merchantCategories)
    : stored_(std::move(merchantCategories)) {
    for (const json::Member& member : stored_.asObject()) {
        const json::Value& entry = member.second;
        if (!entry.isObject()) {
            entries_.erase(member.first);
            continue;
        }
        entries_.insert_or_assign(member.first,
                                  MerchantEntry{std::string(entry["category"].asString()),
                                                std::string(entry["name"].asString()),
                                                std::string(entry["by"].asString())});
    }
}

const MerchantEntry* MerchantDecisions::find(std::string_view key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

json::Value rememberDecision(const json::Value& merchantCategories, std::string_view key,
                             std::string_view category) {
    const json::Value* old = merchantCategories.find(key);
    // The old display name is kept only when it is text; otherwise the new entry's name is null.
    const json::Value& oldName = old ? (*old)["name"] : json::Value();
    json::Value entry(json::Object{{"category", json::Value(category)},
                                   {"name", oldName.isString() ? oldName : json::Value()},
                                   {"by", json::Value(kByUser)}});
    return json::withMember(merchantCategories, key, std::move(entry));
}

json::Value rememberEditorChoice(const json::Value& merchantCategories, const ledger::Transaction& saved) {
    // Only an expense that has a category teaches anything. Other rows return the settings
    // unchanged.
    if (saved.type != ledger::kExpense || saved.category.empty()) return merchantCategories;
    const std::string key = merchantKey(saved.description);
    if (key.empty()) return merchantCategories;
    const MerchantDecisions decisions(merchantCategories);
    const MerchantEntry* entry = decisions.find(key);
    // When the same user decision is already stored, the input comes back as it is, so nothing is
    // rewritten.
    if (entry && entry->by == kByUser && entry->category == saved.category) return merchantCategories;
    return rememberDecision(merchantCategories, key, saved.category);
}

// A row with no category counts as a machine guess, whatever its source.
bool isMachineCategorised(const ledger::Transaction& tx) {
    return tx.category.empty() || tx.categorySource == "auto" || tx.categorySource == "keyword" ||
           tx.categorySource == "ai";
}

ledger::Collection<ledger::Transaction> applyDecision(
    const ledger::Collection<ledger::Transaction>& transactions,
    const std::unordered_set<std::string>& ids, std::string_view category) {
    return ledger::mapped(transactions, [&](const ledger::TxPtr& tx) {
        return ids.count(std::string(tx->id)) ? filedByMerchant(tx, category) : tx;
    });
}

std::vector<ledger::TxPtr> applyLearnedCategories(std::vector<ledger::TxPtr> rows,
                                                  const MerchantDecisions& decisions,
                                                  const CategoryNames& categories) {
    // With no decisions, the rows are handed back untouched.
    if (decisions.empty()) return rows;
    for (ledger::TxPtr& tx : rows) {
        // Only expenses whose category a machine chose are candidates, so a hand-set or
        // merchant-set category is never replaced.
        if (tx->type != ledger::kExpense || !isMachineCategorised(*tx)) continue;
        if (auto category = learnedCategory(decisions, merchantKey(tx->description),
                                            categories))
            tx = filedByMerchant(tx, *category);
    }
    return rows;
}

std::string_view incomingType(std::string_view description, const MerchantDecisions& decisions) {
    // Refund wording decides first, before any merchant decision is looked up.
    if (readsAsRefund(description)) return ledger::kReceived;
    const MerchantEntry* entry = decisions.find(merchantKey(description));
    // Money from a merchant the user filed under a spending category, such as a grocer, reads as
    // "received" rather than as income.
    const bool filedAsSpending =
        entry && entry->by == kByUser && !entry->category.empty() && isSpendingCategory(entry->category);
    return filedAsSpending ? ledger::kReceived : ledger::kIncome;
}

CategoryNames categoryNamesOf(const json::Value& settings) {
    std::vector<std::string> names;
    for (const ledger::Category& c : ledger::categoryList(settings)) names.push_back(c.name);
    return CategoryNames(std::move(names));
}

}  // namespace oxbel::categorise
