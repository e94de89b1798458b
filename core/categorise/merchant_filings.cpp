/*
 * Turns `merchant,category` lines into filings and applies them to a ledger. readFilings checks
 * every line first and stops at the first bad one, so a bad list files nothing. fileMerchants then
 * finds each merchant's group, works out one final category per row, and refiles the rows one
 * category at a time. It also records every filing as a user decision in the `merchantCategories`
 * setting.
 */
#include "core/categorise/merchant_filings.hpp"

#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/categorise/decisions.hpp"
#include "core/categorise/merchant_groups.hpp"
#include "core/categorise/merchant_key.hpp"
#include "core/ledger/document.hpp"
#include "core/text/text.hpp"

namespace oxbel::categorise {

Result<std::vector<Filing>> readFilings(const std::vector<std::vector<std::string>>& lines,
                                        const CategoryNames& choices) {
    using R = Result<std::vector<Filing>>;
    std::vector<Filing> filings;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string>& cells = lines[i];
        // Line numbers in messages count from 1.
        const std::string line = "line " + std::to_string(i + 1) + ": ";
        // The header is recognised only on the first line, with its names compared by sameName.
        const bool isHeader = i == 0 && cells.size() == 2 && text::sameName(cells[0], "merchant") &&
                              text::sameName(cells[1], "category");
        if (isHeader) continue;
        if (cells.size() != 2) return R::failure(line + "expected merchant,category");
        std::string key = merchantKey(cells[0]);
        if (key.empty()) return R::failure(line + "no merchant in \"" + cells[0] + "\"");
        // `spelling` gives the matching category in the user's own spelling, or null when none
        // matches.
        const std::string* category = choices.spelling(text::trim(cells[1]));
        if (!category) return R::failure(line + "there is no category called \"" + cells[1] + "\"");
        filings.push_back({std::move(key), *category});
    }
    return filings;
}

MerchantsFiled fileMerchants(const ledger::LedgerPtr& ledger, const std::vector<Filing>& filings) {
    const json::Value& remembered = ledger->settings["merchantCategories"];
    // The groups are built with no category limit, so any learned category may apply while the
    // rows are grouped.
    const std::vector<MerchantGroup> groups =
        merchantGroups(ledger::items(ledger->transactions), ledger->settings["merchants"],
                       MerchantDecisions(remembered), CategoryNames({}));
    std::unordered_map<std::string_view, const MerchantGroup*> byKey;
    for (const MerchantGroup& group : groups) byKey.emplace(group.key, &group);

    // Each row's category, then the rows of each category, so the list is walked once per
    // category rather than once per merchant.
    std::unordered_map<std::string, std::string> categoryOf;
    json::Value decisions = remembered;
    for (const Filing& filing : filings) {
        // A filing whose merchant has no rows is still remembered but files nothing. A later
        // filing for the same rows overwrites the earlier category.
        if (auto group = byKey.find(filing.key); group != byKey.end())
            for (const ledger::TxPtr& tx : group->second->rows) categoryOf[std::string(tx->id)] = filing.category;
        decisions = rememberDecision(decisions, filing.key, filing.category);
    }
    std::map<std::string, std::unordered_set<std::string>> idsByCategory;
    // The rows are regrouped by their final category, so each row is refiled once. `filed.rows`
    // counts distinct rows.
    for (const auto& [id, category] : categoryOf) idsByCategory[category].insert(id);
    ledger::Collection<ledger::Transaction> transactions = ledger->transactions;
    MerchantsFiled filed;
    for (const auto& [category, ids] : idsByCategory) {
        transactions = applyDecision(transactions, ids, category);
        filed.rows += ids.size();
    }
    // The refiled rows go in first, and the decisions setting is then written onto that new
    // ledger.
    filed.ledger = ledger::withCollection(ledger, &ledger::LedgerData::transactions, transactions);
    filed.ledger = ledger::withSetting(filed.ledger, "merchantCategories", decisions);
    return filed;
}

}  // namespace oxbel::categorise
