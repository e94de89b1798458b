/*
 * Builds one card per listed profile. Each card holds a balance of counted flows over all of that
 * profile's transactions, plus a net and a row count for rows whose date starts with `thisMonth`.
 * Rows whose profile is not listed are skipped. A row with no profile counts only if a profile
 * named kDefaultProfile is listed.
 */
#include "core/analysis/dashboard_profiles.hpp"

#include <unordered_map>

#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::analysis {

namespace {

struct Tally {
    std::int64_t balance = 0;
    std::int64_t monthNet = 0;
    std::size_t monthCount = 0;
};

// Counted money in as positive cents, counted money out as negative, anything else 0.
std::int64_t countedFlow(const ledger::Transaction& tx) {
    // Money in is checked first, so a row that meets both tests counts as positive.
    if (ledger::isCountedMoneyIn(tx)) return money::toCents(tx.amount);
    if (ledger::isCountedMoneyOut(tx)) return -money::toCents(tx.amount);
    return 0;
}

}  // namespace

std::string_view profileOf(const ledger::Transaction& tx) {
    return tx.profile.empty() ? kDefaultProfile : std::string_view(tx.profile);
}

// The first profile with this name and a non-empty color supplies it; otherwise the default color
// is returned.
std::string profileColor(std::string_view name, const std::vector<ledger::Profile>& profiles) {
    for (const ledger::Profile& p : profiles)
        if (p.name == name && !p.color.empty()) return p.color;
    return std::string(kDefaultProfileColor);
}

std::vector<ProfileCard> profileCards(const std::vector<ledger::TxPtr>& transactions,
                                      const std::vector<ledger::Profile>& profiles,
                                      std::string_view thisMonth) {
    // Keys are views of the profiles' names. Duplicate names share one tally, and each duplicate
    // still gets its own card showing that shared tally.
    std::unordered_map<std::string_view, Tally> tallies;
    for (const ledger::Profile& p : profiles) tallies.try_emplace(p.name);
    for (const ledger::TxPtr& tx : transactions) {
        auto it = tallies.find(profileOf(*tx));
        if (it == tallies.end()) continue;
        std::int64_t flow = countedFlow(*tx);
        it->second.balance = money::addCents(it->second.balance, flow);
        // A plain prefix match on the date text; an empty `thisMonth` matches every row.
        if (tx->date.starts_with(thisMonth)) {
            it->second.monthNet = money::addCents(it->second.monthNet, flow);
            ++it->second.monthCount;
        }
    }
    std::vector<ProfileCard> cards;
    for (const ledger::Profile& p : profiles) {
        // Every listed name was inserted above, so operator[] finds an existing tally and adds
        // none.
        const Tally& t = tallies[p.name];
        double balance = money::centsToDollars(t.balance);
        cards.push_back({p.name, profileColor(p.name, profiles), t.balance, money::formatSignedMoney(balance),
                         t.balance < 0,
                         money::formatSignedMoney(money::centsToDollars(t.monthNet), true) + " this month · " +
                             std::to_string(t.monthCount) + " tx"});
    }
    return cards;
}

}  // namespace oxbel::analysis
