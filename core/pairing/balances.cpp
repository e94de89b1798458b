/*
 * Works out each account's balance in one pass over the rows. Each account starts from its stored
 * balance in whole cents, and only rows dated on or after its balanceDate are added.
 * RunningBalances does the summing, and the free functions build one or take its result.
 * Bank-reported balances then replace derived ones, and only everyday accounts are summed into the
 * total. Credit card due status and its text are worked out from a `today` text the caller passes
 * in.
 */
#include "core/pairing/balances.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/dates/dates.hpp"
#include "core/ledger/account_kinds.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::pairing {

using ledger::AccountPtr;
using ledger::TxPtr;

namespace {

// Yields nothing when lenientNumber finds no number under apiBalance, so the derived balance
// stands.
std::optional<double> bankBalance(const ledger::Account& account) {
    return json::lenientNumber(account.data["apiBalance"]);
}

}  // namespace

// The first account of an id gets the slot; a later account with the same id gets none, so its
// rows land on the first. The at_ keys view the account's own id text, which is why `accounts`
// must outlive this object.
RunningBalances::RunningBalances(const std::vector<AccountPtr>& accounts) {
    for (const AccountPtr& account : accounts)
        if (at_.try_emplace(account->id, running_.size()).second)
            running_.push_back({account.get(), money::signedCents(account->balance)});
}

void RunningBalances::move(std::string_view accountId, const ledger::Transaction& tx, std::int64_t delta) {
    Running* found = nullptr;
    // The linear scan and the map agree on which account wins, since duplicate ids never get a
    // second slot.
    if (running_.size() <= kScanned) {  // a few accounts: comparing ids beats hashing each row's
        for (Running& r : running_)
            if (r.account->id == accountId) {
                found = &r;
                break;
            }
    } else if (auto it = at_.find(accountId); it != at_.end()) {
        found = &running_[it->second];
    }
    // Ids of no known account (such as a save row's toAccount) move nothing.
    if (!found) return;
    Running& r = *found;
    // Rows before the balance date are already inside the starting balance. The dates are compared
    // as text, so they must be in the same ISO form.
    if (tx.date >= r.account->balanceDate) r.cents = money::addCents(r.cents, delta);
}

void RunningBalances::add(const ledger::Transaction& tx) {
    // Converted to cents once, and the same value is used for every leg. A 25.00 transfer from A
    // to B gives A −2500 and B +2500, with no direction step, because a transfer has none.
    const std::int64_t cents = money::toCents(tx.amount);
    switch (ledger::direction(tx)) {  // looked up once: this runs for every row of the ledger
        case ledger::Direction::In: move(tx.account, tx, cents); break;
        case ledger::Direction::Out: move(tx.account, tx, -cents); break;
        case ledger::Direction::None: break;
    }
    // An invest row also credits toAccount, on top of whatever its direction did to tx.account.
    if (tx.type == ledger::kTransfer || tx.type == ledger::kInvest) move(tx.toAccount, tx, cents);
    if (tx.type == ledger::kTransfer) move(tx.fromAccount, tx, -cents);
}

BalanceMap RunningBalances::balances() const {
    BalanceMap result;
    for (const Running& r : running_) result.emplace(r.account->id, money::centsToDollars(r.cents));
    return result;
}

BalanceMap balances(const std::vector<AccountPtr>& accounts, const std::vector<TxPtr>& transactions) {
    RunningBalances running(accounts);
    for (const TxPtr& tx : transactions) running.add(*tx);
    return running.balances();
}

BalanceMap currentBalances(const std::vector<AccountPtr>& accounts,
                           const std::vector<TxPtr>& transactions) {
    return currentBalances(accounts, balances(accounts, transactions));
}

BalanceMap currentBalances(const std::vector<AccountPtr>& accounts, BalanceMap derived) {
    BalanceMap result = std::move(derived);
    for (const AccountPtr& account : accounts)
        if (auto reported = bankBalance(*account)) result[account->id] = *reported;
    return result;
}

double totalBalance(const std::vector<AccountPtr>& accounts, const std::vector<TxPtr>& transactions) {
    return totalBalance(accounts, balances(accounts, transactions));
}

double totalBalance(const std::vector<AccountPtr>& accounts, BalanceMap derived) {
    // The sum is taken in cents and converted once at the end, so float error does not build up
    // across accounts. operator[] gives 0 for an account with no entry.
    BalanceMap current = currentBalances(accounts, std::move(derived));
    std::int64_t total = 0;
    for (const AccountPtr& account : accounts)
        if (ledger::isEveryday(*account))
            total = money::addCents(total, money::signedCents(current[account->id]));
    return money::centsToDollars(total);
}

std::size_t rowsBeforeBalanceDate(const ledger::Account& account,
                                  const std::vector<TxPtr>& transactions) {
    // Without a balance date, every row counts toward the balance, so none is "before".
    if (account.balanceDate.empty()) return 0;
    return static_cast<std::size_t>(
        std::count_if(transactions.begin(), transactions.end(), [&](const TxPtr& tx) {
            return tx->date < account.balanceDate &&
                   (tx->account == account.id || tx->toAccount == account.id ||
                    tx->fromAccount == account.id);
        }));
}

std::optional<std::string> nextDueDate(double dueDay, std::string_view today) {
    auto now = dates::readRealDate(today);
    // Fractional, out-of-range or non-number due days give none, as does an unreadable today.
    if (!now || dueDay < 1 || dueDay > 31 || dueDay != std::floor(dueDay)) return std::nullopt;
    int day = static_cast<int>(dueDay);
    auto dueIn = [&](int year, int month) {
        // Clamps to the month's length: due day 31 in February becomes the 28th, or the 29th in a
        // leap year.
        return dates::CivilDate{year, month, std::min(day, dates::daysInMonth(year, month))};
    };
    dates::CivilDate due = dueIn(now->year, now->month);
    // A due day equal to today stays today. An earlier one rolls to next month, and December wraps
    // to January of the next year: on the 20th of December with due day 10, the result is the 10th
    // of January.
    if (due < *now) due = now->month == 12 ? dueIn(now->year + 1, 1) : dueIn(now->year, now->month + 1);
    return dates::isoText(due);
}

std::optional<CardStatus> creditCardStatus(const ledger::Account& account, double currentBalance,
                                           std::string_view today) {
    if (account.kind != "credit" || !(account.type.empty() || account.type == "bank"))
        return std::nullopt;
    CardStatus status;
    // A negative balance is money owed; a credit balance counts as 0 owing, so it is paid off.
    status.owing = money::roundCents(std::max(0.0, -currentBalance));
    status.paidOff = status.owing == 0;
    if (status.paidOff) return status;
    status.dueDate = nextDueDate(account.dueDay, today);
    if (status.dueDate) {
        // dueDate is present only when nextDueDate could read `today`, so both dates here are
        // readable.
        status.daysLeft = dates::dayNumber(*dates::readRealDate(*status.dueDate)) -
                          dates::dayNumber(*dates::readRealDate(today));
        // The 5-day limit is inclusive and includes 0; day 0 gets its own text below.
        status.dueSoon = *status.daysLeft <= 5;
    }
    return status;
}

std::string cardStatusText(const CardStatus& status, std::string_view owingText,
                           std::string_view dueDateText) {
    if (status.paidOff) return "Paid off";
    std::string text = std::string(owingText) + " owing";
    // Today is checked before dueSoon, so 0 days reads "due today", 1 reads "due in 1 day" and 3
    // reads "due in 3 days".
    if (status.daysLeft && *status.daysLeft == 0) {
        text += ", due today";
    } else if (status.dueSoon) {
        text += ", due in " + std::to_string(*status.daysLeft) + (*status.daysLeft == 1 ? " day" : " days");
    } else if (status.dueDate) {
        text += ", due ";
        text += dueDateText;
    }
    return text;
}

}  // namespace oxbel::pairing
