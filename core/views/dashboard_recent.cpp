/*
 * Turns the newest transactions into display rows for the recent-transactions table, in the order
 * given. Each row formats its date in the user's format, swaps the description for a merchant
 * alias, names the account or transfer route, and signs the amount by direction.
 */
#include "core/views/dashboard_recent.hpp"

#include <algorithm>

#include "core/views/dashboard_profiles.hpp"
#include "core/categorise/aliases.hpp"
#include "core/dates/date_format.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"

namespace oxbel::views {

namespace {

std::string accountText(const ledger::Transaction& tx, const ledger::Accounts& accounts) {
    // A transfer with either side set shows both ends as "from → to"; one with neither falls back
    // to its single account field.
    if (tx.type == ledger::kTransfer && (!tx.fromAccount.empty() || !tx.toAccount.empty()))
        return ledger::accountName(accounts, tx.fromAccount) + " → " + ledger::accountName(accounts, tx.toAccount);
    return ledger::accountName(accounts, tx.account);
}

}  // namespace

std::vector<RecentRow> recentRows(const std::vector<ledger::TxPtr>& newest, const ledger::LedgerData& ledger,
                                  std::string_view dateFormat) {
    // The aliases and profile list are read once for all rows rather than per transaction.
    const json::Value& aliases = ledger.settings["merchants"];
    std::vector<ledger::Profile> profiles = ledger::profileList(ledger.settings);
    std::vector<RecentRow> rows;
    for (const ledger::TxPtr& tx : newest) {
        std::string profile(profileOf(*tx));
        // Transfers take no sign; for other rows isMoneyIn picks "+$" or "-$", and the tone below
        // follows the same test.
        std::string sign = tx->type == ledger::kTransfer ? "$" : ledger::isMoneyIn(*tx) ? "+$" : "-$";
        rows.push_back({std::string(tx->id), dates::formatDate(tx->date, dateFormat),
                        dates::formatShortDate(tx->date, dateFormat),
                        categorise::aliasByContainment(tx->description, aliases),
                        ledger::isDeductibleExpense(*tx), std::string(tx->notes), accountText(*tx, *ledger.accounts),
                        std::string(tx->category), profile, profile == ledger::kUnassigned ? "" : profileColor(profile, profiles),
                        sign + money::formatMoney(tx->amount),
                        tx->type == ledger::kTransfer ? "transfer" : ledger::isMoneyIn(*tx) ? "in" : "out"});
    }
    return rows;
}

}  // namespace oxbel::views
