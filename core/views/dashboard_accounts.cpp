/*
 * Builds the dashboard's account rows in the ledger's account order. Accounts that are not
 * everyday become deposit cards showing their derived balance. Everyday accounts become bank
 * cards: the current balance comes from the stored live bank balance when present, the tag and
 * fill come from the account's bank group when one holds it, and their balances are summed in
 * cents. Cards that creditCardStatus recognises get the credit style and a due line, and the
 * others get a fill with a contrast ink.
 */
#include "core/views/dashboard_accounts.hpp"

#include <optional>

#include "core/views/card_ink.hpp"
#include "core/dates/date_format.hpp"
#include "core/ledger/account_kinds.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/banks.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/pairing/balances.hpp"

namespace oxbel::views {

namespace {

// Searches every group's accounts and returns the first group holding the id, or null when none
// does.
const ledger::BankGroup* groupOf(const std::vector<ledger::BankGroup>& groups, const std::string& id) {
    for (const ledger::BankGroup& g : groups)
        for (const ledger::AccountPtr& a : g.accounts)
            if (a->id == id) return &g;
    return nullptr;
}

void describeCredit(AccountCard& card, const pairing::CardStatus& status, std::string_view dateFormat) {
    std::string owing = "$" + money::formatMoney(status.owing);
    std::string due = status.dueDate ? dates::formatDate(*status.dueDate, dateFormat) : "";
    card.sub = pairing::cardStatusText(status, owing, due);
    // paidOff takes precedence over dueSoon, and anything else reads as owing.
    card.subTone = status.paidOff ? "paid" : status.dueSoon ? "dueSoon" : "owing";
}

}  // namespace

AccountRows accountRows(const ledger::LedgerData& ledger, const pairing::BalanceMap& derived,
                        std::string_view today, std::string_view dateFormat) {
    AccountRows rows;
    const auto& accounts = *ledger.accounts;
    std::vector<ledger::BankGroup> groups = ledger::bankGroups(ledger);
    std::int64_t totalCents = 0;
    for (const ledger::AccountPtr& a : accounts) {
        auto found = derived.find(a->id);
        // An account missing from the derived map counts as 0.
        double balance = found == derived.end() ? 0 : found->second;
        if (!ledger::isEveryday(*a)) {
            // Deposit cards fall back to an empty tag, while everyday cards below fall back to
            // "?".
            rows.trading.push_back({a->id, a->name, ledger::shortCodeOf(*a, ""), a->color,
                                    money::formatSignedMoney(balance), money::signedCents(balance) < 0});
            continue;
        }
        // The bank's live balance replaces the derived one (one pass over the ledger serves both).
        std::optional<double> live = json::lenientNumber(a->data["apiBalance"]);
        double current = live.value_or(balance);
        const ledger::BankGroup* group = groupOf(groups, a->id);
        AccountCard card;
        card.id = a->id;
        card.name = a->name;
        card.tag = group ? group->shortCode : ledger::shortCodeOf(*a, "?");
        card.kind = ledger::kindInfo(ledger::kindOf(*a)).label;
        card.balance = money::formatSignedMoney(current);
        card.negative = money::signedCents(current) < 0;
        // Only everyday cards add to the total, using the same current value the card shows.
        totalCents = money::addCents(totalCents, money::signedCents(current));
        if (auto status = pairing::creditCardStatus(*a, current, today)) {
            card.style = "credit";
            describeCredit(card, *status, dateFormat);
        } else {
            card.style = "fill";
            card.fill = group ? group->color : a->color;
            card.ink = inkFor(card.fill);
            // Without a live balance, the line shows the derived balance minus the account's own
            // balance field: derived 1,250 with a field of 1,000 gives 250, followed by " net".
            card.sub = live ? "Live balance"
                                        : money::formatSignedMoney(balance - a->balance, true) + " net";
        }
        rows.everyday.push_back(std::move(card));
    }
    rows.totalBalance = money::centsToDollars(totalCents);
    return rows;
}

}  // namespace oxbel::views
