/*
 * Builds the per-profile dashboard cards. profileCards tallies this month's net counted flow and
 * row count per profile, then joins those with each profile's all-time balance from the scan, in
 * the settings' profile order. countedFlowCents gives the signed amount that both this tally and
 * the ledger scan add up.
 */
#include "core/views/dashboard_profiles.hpp"

#include <unordered_map>

#include "core/analysis/category_report.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::views {

std::string profileColor(std::string_view name, const std::vector<ledger::Profile>& profiles) {
    for (const ledger::Profile& p : profiles)
        if (p.name == name && !p.color.empty()) return p.color;
    return std::string(kDefaultProfileColor);
}

std::int64_t countedFlowCents(const ledger::Transaction& tx) {
    if (!ledger::counts(tx)) return 0;
    switch (ledger::direction(tx)) {  // looked up once: this runs for every row of the ledger
        case ledger::Direction::In: return money::toCents(tx.amount);
        case ledger::Direction::Out: return -money::toCents(tx.amount);
        case ledger::Direction::None: return 0;
    }
    return 0;
}

std::vector<ProfileCard> profileCards(const std::unordered_map<std::string, std::int64_t>& balanceCents,
                                      const std::vector<ledger::TxPtr>& thisMonth,
                                      const std::vector<ledger::Profile>& profiles) {
    struct Month {
        std::int64_t net = 0;
        std::size_t count = 0;
    };
    std::unordered_map<std::string_view, Month> months;
    for (const ledger::TxPtr& tx : thisMonth) {
        // operator[] creates a zeroed tally the first time a profile is seen; unlisted profiles
        // are tallied but get no card.
        Month& m = months[profileOf(*tx)];
        m.net = money::addCents(m.net, countedFlowCents(*tx));
        ++m.count;
    }
    std::vector<ProfileCard> cards;
    for (const ledger::Profile& p : profiles) {
        auto found = balanceCents.find(p.name);
        // A profile missing from the balance map is shown with a balance of 0.
        std::int64_t balance = found == balanceCents.end() ? 0 : found->second;
        // operator[] also yields zero net and count for a listed profile with no rows this month,
        // so its card shows 0 tx.
        const Month& m = months[p.name];
        cards.push_back({p.name, profileColor(p.name, profiles), balance,
                         money::formatSignedMoney(money::centsToDollars(balance)), balance < 0,
                         money::formatSignedMoney(money::centsToDollars(m.net), true) + " this month · " +
                             std::to_string(m.count) + " tx"});
    }
    return cards;
}

}  // namespace oxbel::views
