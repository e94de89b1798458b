/*
 * Ranks spending by merchant in two passes. The first pass adds every spending row to the
 * all-spending total. If the row's description yields a merchant key, it also feeds a tally, found
 * through a key-to-index map, which counts accounts and profiles in first-seen order. The second
 * pass finishes each tally (alias label, commonest account and profile, average, share), sorts by
 * total and then by locale label, and cuts the list to `limit`. Both public overloads share the
 * one template.
 */
#include "core/analysis/merchant_rankings.hpp"

#include <algorithm>
#include <unordered_map>

#include "core/analysis/flow_summary.hpp"
#include "core/categorise/aliases.hpp"
#include "core/categorise/merchant_key.hpp"
#include "core/ledger/categories.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::analysis {

namespace {

using Counts = std::vector<std::pair<std::string_view, std::size_t>>;  // in order of first use

// Counts holds views of names, so the text they view must outlive the ranking pass.
struct Tally {
    MerchantRank rank;
    Counts accounts;
    Counts profiles;
};

// A linear scan keeps first-use order, which mostFrequent relies on to settle ties.
void countOne(Counts& counts, std::string_view name) {
    for (auto& [seen, count] : counts)
        if (seen == name) {
            ++count;
            return;
        }
    counts.emplace_back(name, 1);
}

std::string_view mostFrequent(const Counts& counts) {
    std::string_view best;
    std::size_t bestCount = 0;
    for (const auto& [name, count] : counts)
        if (count > bestCount) best = name, bestCount = count;
    return best;
}

// `Row` is a ledger::TxPtr or a plain pointer: anything that points at a transaction.
template <typename Row>
std::vector<MerchantRank> rankMerchants(std::span<const Row> transactions, std::size_t limit,
                                        const json::Value& aliases) {
    std::vector<Tally> tallies;
    std::unordered_map<std::string, std::size_t> index;
    std::int64_t spent = 0;
    for (const Row& tx : transactions) {
        if (!isSpending(*tx)) continue;
        // Spending is added before the key check. Rows with an empty key therefore still count in
        // the share denominator, and the shares can sum below 100.
        spent = money::addCents(spent, money::toCents(tx->amount));
        std::string key = categorise::merchantKey(tx->description);
        if (key.empty()) continue;
        // try_emplace stores `tallies.size()` only for a new key, which is the index the tally is
        // about to take.
        auto [at, added] = index.try_emplace(key, tallies.size());
        if (added) {
            tallies.emplace_back();
            tallies.back().rank.key = std::move(key);
            tallies.back().rank.firstDescription = std::string(tx->description);
        }
        Tally& tally = tallies[at->second];
        tally.rank.total = money::addCents(tally.rank.total, money::toCents(tx->amount));
        ++tally.rank.count;
        // Using `>=` lets a later row with an equal date replace the label. With two rows on the
        // same date, the one met last supplies it.
        if (tally.rank.count == 1 || tx->date >= tally.rank.latestDate) {
            tally.rank.latestDate = std::string(tx->date);
            tally.rank.label = std::string(tx->description);
        }
        countOne(tally.accounts, tx->account);
        countOne(tally.profiles, ledger::profileOf(*tx));
    }
    std::vector<MerchantRank> ranks;
    ranks.reserve(tallies.size());
    for (Tally& tally : tallies) {
        if (auto alias = categorise::aliasByKey(tally.rank.key, aliases)) tally.rank.label = std::string(*alias);
        tally.rank.account = std::string(mostFrequent(tally.accounts));
        tally.rank.accountMixed = tally.accounts.size() > 1;
        tally.rank.profile = std::string(mostFrequent(tally.profiles));
        tally.rank.profileMixed = tally.profiles.size() > 1;
        // Count is at least 1 for every tally, so the division is defined.
        tally.rank.avg = money::centsToDollars(tally.rank.total) / static_cast<double>(tally.rank.count);
        // Both sides are in cents, so the ratio needs no conversion. For example, 2500 of 10000
        // gives 25.
        tally.rank.share = spent > 0 ? static_cast<double>(tally.rank.total) / static_cast<double>(spent) * 100 : 0;
        ranks.push_back(std::move(tally.rank));
    }
    // stable_sort keeps first-seen order for equal totals whose labels compare equal.
    std::stable_sort(ranks.begin(), ranks.end(), [](const MerchantRank& a, const MerchantRank& b) {
        if (a.total != b.total) return a.total > b.total;
        return text::compareInLocale(a.label, b.label) < 0;
    });
    // A limit of 0 returns an empty list.
    if (ranks.size() > limit) ranks.resize(limit);
    return ranks;
}

}  // namespace

std::vector<MerchantRank> topMerchants(std::span<const ledger::TxPtr> transactions, std::size_t limit,
                                       const json::Value& aliases) {
    return rankMerchants(transactions, limit, aliases);
}

std::vector<MerchantRank> topMerchants(std::span<const ledger::Transaction* const> transactions, std::size_t limit,
                                       const json::Value& aliases) {
    return rankMerchants(transactions, limit, aliases);
}

}  // namespace oxbel::analysis
