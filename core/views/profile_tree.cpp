/*
 * Builds the profile tree. Qualifying transactions are summed into links, one per account and
 * profile pair, with cents in and cents out kept apart. Links are ranked by gross. The top kKept
 * profiles and the top kKept accounts, each ranked by gross over all links, decide what is shown.
 * Each kept profile becomes a branch holding its links to kept accounts, in gross order.
 * AccountResolver turns every account reference into one key, so rows naming the same account by
 * id, name or short code merge into one link. trimmed counts the links left out.
 */
#include "core/views/profile_tree.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/views/dashboard_profiles.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::views {

namespace {

// Applied separately to accounts and to profiles.
constexpr std::size_t kKept = 8;
constexpr std::string_view kNoAccount = "No account";

// Both in and out are accumulated separately. gross is their sum, so an account with large flows
// both ways ranks high even when its net is small.
struct Link {
    std::string account;  // resolved id, or the raw text
    std::string profile;
    std::int64_t in = 0;
    std::int64_t out = 0;
    std::int64_t gross() const { return in + out; }
};

// Per-key sums gathered from links, used only for ranking.
struct Total {
    std::string key;
    std::int64_t in = 0;
    std::int64_t out = 0;
    std::int64_t gross() const { return in + out; }
};

// Account references by id, then by name or short code (the first account wins).
class AccountResolver {
public:
    // Ids are all loaded before any name or code, so a lookup tries ids first. try_emplace keeps
    // the first account for a repeated id, name or short code.
    explicit AccountResolver(const std::vector<ledger::AccountPtr>& accounts) {
        for (const auto& a : accounts) byId_.try_emplace(a->id, a);
        for (const auto& a : accounts) {
            byOther_.try_emplace(a->name, a);
            if (!a->shortCode.empty()) byOther_.try_emplace(a->shortCode, a);
        }
    }
    ledger::AccountPtr find(std::string_view ref) const {
        std::string key(ref);
        if (auto it = byId_.find(key); it != byId_.end()) return it->second;
        if (auto it = byOther_.find(key); it != byOther_.end()) return it->second;
        return nullptr;
    }

private:
    std::unordered_map<std::string, ledger::AccountPtr> byId_;
    std::unordered_map<std::string, ledger::AccountPtr> byOther_;
};

// index keeps each key's first-seen slot. Links arrive already sorted by gross, and the stable
// sort keeps that order among equal totals.
std::vector<Total> totalsBy(const std::vector<Link>& links, bool byAccount) {
    std::vector<Total> totals;
    std::unordered_map<std::string, std::size_t> index;
    for (const Link& l : links) {
        const std::string& key = byAccount ? l.account : l.profile;
        auto [it, added] = index.try_emplace(key, totals.size());
        if (added) totals.push_back({key, 0, 0});
        totals[it->second].in += l.in;
        totals[it->second].out += l.out;
    }
    std::stable_sort(totals.begin(), totals.end(), [](const Total& a, const Total& b) { return a.gross() > b.gross(); });
    return totals;
}

// Keys of the first kKept totals, or fewer when there are fewer totals.
std::unordered_set<std::string> firstKeys(const std::vector<Total>& totals) {
    std::unordered_set<std::string> keys;
    for (std::size_t i = 0; i < totals.size() && i < kKept; ++i) keys.insert(totals[i].key);
    return keys;
}

// An unresolved reference keeps its raw text as the name, gets its tag from that text, and leaves
// accountId empty.
TreeLink treeLink(const Link& l, const AccountResolver& accounts) {
    TreeLink link;
    ledger::AccountPtr account = accounts.find(l.account);
    link.accountId = account ? account->id : "";
    link.accountName = account ? account->name : l.account;
    link.tag = account ? ledger::shortCodeOf(*account, "?") : ledger::shortCodeOfName(l.account, "?");
    link.inCents = l.in;
    link.outCents = l.out;
    // Net is in minus out, so negative is set exactly when more went out than came in.
    link.net = money::formatSignedMoney(money::centsToDollars(l.in - l.out));
    link.negative = l.in < l.out;
    link.flow = "$" + money::formatMoney(money::centsToDollars(l.in)) + " in · $" +
                money::formatMoney(money::centsToDollars(l.out)) + " out";
    return link;
}

}  // namespace

// Examples: 123456 cents is 1234.56, which gives "+$1.2k". 1500000 cents is 15000, which gives
// "+$15k" with no decimal. 95000 cents gives "+$950". Zero reads "+$0".
std::string shortSignedMoney(std::int64_t cents) {
    std::string sign = cents < 0 ? "-" : "+";
    double size = money::centsToDollars(cents < 0 ? -cents : cents);
    if (size >= 1000) return sign + "$" + money::toFixed(size / 1000, size >= 10000 ? 0 : 1) + "k";
    return sign + "$" + money::toFixed(size, 0);
}

ProfileTree profileTree(std::span<const ledger::TxPtr> rows, const ledger::LedgerData& ledger,
                        std::string_view period) {
    ProfileTree tree;
    tree.period = period;
    AccountResolver accounts(*ledger.accounts);

    std::vector<Link> links;
    // Maps each (account, profile) pair to its slot in links, so repeated rows add to one link.
    std::map<std::pair<std::string, std::string>, std::size_t> index;
    for (const ledger::TxPtr& tx : rows) {
        // Skipped rows: those that do not count or have no direction, those worth zero cents, and
        // unassigned rows. So no link is ever created with nothing on it.
        if (!ledger::counts(*tx) || ledger::direction(*tx) == ledger::Direction::None) continue;
        std::int64_t cents = money::toCents(tx->amount);
        if (cents == 0) continue;
        std::string_view profile = profileOf(*tx);
        if (profile == ledger::kUnassigned) continue;
        std::string account;
        // The link key is "No account" for an empty reference, the resolved id when the reference
        // matches, and otherwise the raw text.
        if (tx->account.empty()) account = kNoAccount;
        else if (auto a = accounts.find(tx->account)) account = a->id;
        else account = tx->account;
        auto [it, added] = index.try_emplace({account, std::string(profile)}, links.size());
        if (added) links.push_back({account, std::string(profile), 0, 0});
        (ledger::isMoneyIn(*tx) ? links[it->second].in : links[it->second].out) += cents;
    }
    // Sorting links by gross here fixes the order of links inside each branch.
    std::stable_sort(links.begin(), links.end(), [](const Link& a, const Link& b) { return a.gross() > b.gross(); });

    std::vector<Total> profileTotals = totalsBy(links, false);
    // Accounts are ranked over all profiles together, so a kept account is one of the 8 largest
    // overall, not per profile.
    auto keptAccounts = firstKeys(totalsBy(links, true));
    auto keptProfiles = firstKeys(profileTotals);
    std::vector<ledger::Profile> profiles = ledger::profileList(ledger.settings);
    // Branches follow profileTotals, which is sorted by gross, so the largest profile comes first.
    for (const Total& p : profileTotals) {
        if (!keptProfiles.count(p.key)) continue;
        TreeBranch branch;
        branch.profile = p.key;
        branch.color = profileColor(p.key, profiles);
        branch.netCents = p.in - p.out;
        branch.net = shortSignedMoney(branch.netCents);
        branch.negative = branch.netCents < 0;
        for (const Link& l : links)
            if (l.profile == p.key && keptAccounts.count(l.account)) branch.links.push_back(treeLink(l, accounts));
        branch.kept = "kept · " + std::to_string(branch.links.size()) +
                      (branch.links.size() == 1 ? " account" : " accounts");
        tree.branches.push_back(std::move(branch));
    }
    // A link is counted once if either its account or its profile was not kept.
    for (const Link& l : links)
        if (!keptAccounts.count(l.account) || !keptProfiles.count(l.profile)) ++tree.trimmed;
    // The note stays empty when there were links and none were trimmed.
    if (links.empty()) tree.note = "Nothing moved in this period.";
    else if (tree.trimmed > 0) tree.note = "Showing the largest 8 accounts per profile.";
    return tree;
}

}  // namespace oxbel::views
