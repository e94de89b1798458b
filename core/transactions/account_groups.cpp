/*
 * Builds the account lists and savings names that the editor's choosers offer. Each account list
 * is one filtered pass over ledger.accounts in stored order: it keeps accounts isConnected
 * rejects, then applies the group's own test.
 */
#include "core/transactions/account_groups.hpp"

#include "core/ledger/account_kinds.hpp"

namespace oxbel::transactions {

namespace {

// Keeps the ledger's order, so the first entry is the account the editor falls back to through
// firstId.
template <typename Keep>
std::vector<ledger::AccountPtr> manualWhere(const ledger::LedgerData& ledger, Keep keep) {
    std::vector<ledger::AccountPtr> out;
    for (const ledger::AccountPtr& a : ledger::items(ledger.accounts))
        if (!ledger::isConnected(*a) && keep(*a)) out.push_back(a);
    return out;
}

}  // namespace

std::vector<ledger::AccountPtr> manualAccounts(const ledger::LedgerData& ledger) {
    return manualWhere(ledger, [](const ledger::Account&) { return true; });
}

std::vector<ledger::AccountPtr> tradingAccounts(const ledger::LedgerData& ledger) {
    return manualWhere(ledger, [](const ledger::Account& a) { return ledger::isTradingType(a.type); });
}

std::vector<ledger::AccountPtr> everydayAccounts(const ledger::LedgerData& ledger) {
    return manualWhere(ledger, [](const ledger::Account& a) { return !ledger::isTradingType(a.type); });
}

// Records whose name is missing, not a string or empty are skipped. Duplicate names are kept.
std::vector<std::string> savingsAccountNames(const ledger::LedgerData& ledger) {
    std::vector<std::string> names;
    for (const ledger::RecordPtr& r : ledger::items(ledger.savingsAccounts))
        if (r->data["name"].isString() && !r->data["name"].asString().empty())
            names.emplace_back(r->data["name"].asString());
    return names;
}

}  // namespace oxbel::transactions
