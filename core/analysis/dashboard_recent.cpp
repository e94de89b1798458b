/*
 * Builds the dashboard's list of the newest transactions. It copies the ledger's transaction
 * pointers and moves the newest `count` to the front, ordered by date and then by the creation
 * time read from the id. Each of those becomes a display row with formatted dates, the aliased
 * description, account text, a profile colour, a signed amount and a direction word. The merchant
 * aliases and the profile list are read from settings once per call and shared by every row.
 */
#include "core/analysis/dashboard_recent.hpp"

#include <algorithm>

#include "core/analysis/dashboard_profiles.hpp"
#include "core/categorise/aliases.hpp"
#include "core/dates/date_format.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"

namespace oxbel::analysis {

namespace {

// The creation time in an id's first 11 characters: its leading base-36 digits, as parseInt
// reads them; 0 when it has none.
std::int64_t creationTime(std::string_view id) {
    // Reading stops at the first character that is not a base-36 digit. For example, "k3-…" reads
    // 'k' as 20, then 20 × 36 + 3 = 723. At most eleven digits are read, so the value stays below
    // 36^11 (about 1.3e17), well inside int64.
    std::int64_t value = 0;
    for (char c : id.substr(0, 11)) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10
                  : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : -1;
        if (digit < 0) break;
        value = value * 36 + digit;
    }
    return value;
}

bool newerFirst(const ledger::TxPtr& a, const ledger::TxPtr& b) {
    // A later date comes first. On the same date the larger creation time wins. Ids with no
    // leading digit all read 0, and partial_sort is not stable, so such rows keep no fixed order
    // among themselves.
    if (a->date != b->date) return a->date > b->date;
    return creationTime(a->id) > creationTime(b->id);
}

std::string accountText(const ledger::Transaction& tx, const ledger::Accounts& accounts) {
    // A transfer with either end set shows both ends joined by an arrow, even when one end is
    // empty. Any other row shows its single account.
    if (tx.type == "transfer" && (!tx.fromAccount.empty() || !tx.toAccount.empty()))
        return ledger::accountName(accounts, tx.fromAccount) + " → " + ledger::accountName(accounts, tx.toAccount);
    return ledger::accountName(accounts, tx.account);
}

}  // namespace

std::vector<RecentRow> recentRows(const ledger::LedgerData& ledger, std::string_view dateFormat,
                                  std::size_t count) {
    // Works on a copy of the pointers, so sorting never reorders the ledger's own list.
    std::vector<ledger::TxPtr> newest(*ledger.transactions);
    // Clamping keeps `begin() + count` inside the vector. A count of 0 gives no rows.
    count = std::min(count, newest.size());
    // Only the first `count` positions end up sorted. With 500 rows and a count of 10, the newest
    // 10 come first, newest to oldest, and the rest are left in no set order before resize drops
    // them.
    std::partial_sort(newest.begin(), newest.begin() + static_cast<std::ptrdiff_t>(count), newest.end(), newerFirst);
    newest.resize(count);

    const json::Value& aliases = ledger.settings["merchants"];
    std::vector<ledger::Profile> profiles = ledger::profileList(ledger.settings);
    std::vector<RecentRow> rows;
    for (const ledger::TxPtr& tx : newest) {
        std::string profile(profileOf(*tx));
        // Transfers carry no sign. Other rows get "+$" or "-$" from the same money-in test that
        // picks the direction word below, so the sign and the direction always agree.
        std::string sign = tx->type == "transfer" ? "$" : ledger::isMoneyIn(*tx) ? "+$" : "-$";
        // The profile colour is left empty for an unassigned profile, so the colour lookup runs
        // only for named profiles.
        rows.push_back({tx->id, dates::formatDate(tx->date, dateFormat),
                        dates::formatShortDate(tx->date, dateFormat),
                        categorise::aliasByContainment(tx->description, aliases),
                        ledger::isDeductibleExpense(*tx), tx->notes, accountText(*tx, *ledger.accounts),
                        tx->category, profile, profile == ledger::kUnassigned ? "" : profileColor(profile, profiles),
                        sign + money::formatMoney(tx->amount),
                        tx->type == "transfer" ? "transfer" : ledger::isMoneyIn(*tx) ? "in" : "out"});
    }
    return rows;
}

}  // namespace oxbel::analysis
