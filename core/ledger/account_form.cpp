/*
 * Checks the account form and saves it into a ledger, and reads a credit account's due day.
 * saveAccountForm checks the bank, the name, the due day and the starting balance in turn, failing
 * with a message at the first problem. It then sets the account's members on a new or existing
 * record and stores it through withAccountRecord. Last, it moves the account to the chosen bank
 * when the new ledger's bank groups place it elsewhere.
 */
#include "core/ledger/account_form.hpp"

#include <algorithm>

#include "core/ledger/account_kinds.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/banks.hpp"
#include "core/ledger/starting_balance.hpp"
#include "core/text/text.hpp"

namespace oxbel::ledger {

namespace {

using Saved = Result<SavedAccount>;

// The returned pointer points into `groups` and is valid only while that vector lives.
const BankGroup* groupById(const std::vector<BankGroup>& groups, std::string_view id) {
    for (const BankGroup& g : groups)
        if (g.id == id) return &g;
    return nullptr;
}

const BankGroup* groupOfAccount(const std::vector<BankGroup>& groups, std::string_view accountId) {
    for (const BankGroup& g : groups)
        for (const AccountPtr& a : g.accounts)
            if (a->id == accountId) return &g;
    return nullptr;
}

json::Value nullWhenEmpty(std::string_view s) { return s.empty() ? json::Value() : json::Value(s); }

LedgerPtr withAccountRecord(const LedgerPtr& ledger, const AccountPtr& account) {
    std::vector<AccountPtr> list = items(ledger->accounts);
    // A record with the same id is replaced at its position; otherwise the record is appended. The
    // old ledger is left unchanged, and a copy gets the new list.
    auto at = std::find_if(list.begin(), list.end(), [&](const AccountPtr& a) { return a->id == account->id; });
    if (at != list.end())
        *at = account;
    else
        list.push_back(account);
    auto next = std::make_shared<LedgerData>(*ledger);
    next->accounts = makeCollection(std::move(list));
    return next;
}

}  // namespace

Result<std::optional<int>> readDueDay(std::string_view typed) {
    using R = Result<std::optional<int>>;
    // Blank input is a success with no day. Only one or two digits are read, which keeps stoi in
    // range; anything else becomes 0 and fails. Examples: " 7 " and "07" give 7, while "32", "1.5"
    // and "-3" fail.
    const std::string_view s = text::trim(typed);
    if (s.empty()) return std::optional<int>();
    const bool digits = s.size() <= 2 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int day = digits ? std::stoi(std::string(s)) : 0;
    if (day < 1 || day > 31) return R::failure("Enter the due day as a day of the month, 1 to 31.");
    return std::optional<int>(day);
}

Result<SavedAccount> saveAccountForm(const LedgerPtr& ledger, const AccountForm& form,
                                     std::string_view today, std::string_view newId) {
    const auto groups = bankGroups(*ledger);
    const BankGroup* bank = groupById(groups, form.bankId);
    if (!bank) return Saved::failure("Choose the bank this account is with.");
    const Accounts& accounts = items(ledger->accounts);
    if (auto problem = validateAccountName(form.name, accounts, form.id, &bank->accounts))
        return Saved::failure(*problem);
    const AccountKindInfo& kind = kindInfo(kindFromValue(form.kind));
    std::optional<int> dueDay;
    // Only a credit account gets a due day; for any other kind dueDay stays empty and is stored as
    // null.
    if (kind.kind == AccountKind::Credit) {
        auto day = readDueDay(form.dueDay);
        if (!day) return Saved::failure(day.error());
        dueDay = *day;
    }
    AccountPtr before = form.id.empty() ? nullptr : findAccount(accounts, form.id);
    // A non-empty form id means an edit, and that account must still be in the ledger.
    if (!form.id.empty() && !before) return Saved::failure("That account is no longer in the ledger.");
    StartingBalance start;
    // A connected account's balance does not come from the form, so the typed balance and date are
    // ignored.
    if (before && isConnected(*before)) {
        start = connectedStartingBalance(before.get());
    } else {
        auto reading = readStartingBalance(form.balance, form.balanceDate, today, true);
        if (!reading.value) return Saved::failure(reading.error);
        start = *reading.value;
    }
    const std::string name(text::trim(form.name));
    // An edited account starts from its stored record, and a new one gets newId.
    AccountPtr account = before ? before : newAccount(newId, name, accounts);
    account = with(account, "name", name);
    account = with(account, "note", std::string(text::trim(form.note)));
    account = with(account, "type", kind.storedType);
    account = with(account, "kind", nullWhenEmpty(kind.storedKind));
    account = with(account, "dueDay", dueDay ? json::Value(static_cast<double>(*dueDay)) : json::Value());
    account = with(account, "balance", start.balance);
    account = with(account, "balanceDate", nullWhenEmpty(start.balanceDate));
    LedgerPtr next = withAccountRecord(ledger, account);
    const std::vector<BankGroup> groupsAfter = bankGroups(*next);  // held: `current` points into it
    const BankGroup* current = groupOfAccount(groupsAfter, account->id);
    // The account is moved when it is in no group or in another group than the chosen one. `bank`
    // still points into `groups`, which lives to the end.
    if (!current || current->id != bank->id) next = moveAccountToBank(next, account->id, bank->id);
    return SavedAccount{next, account->id, bank->id};
}

}  // namespace oxbel::ledger
