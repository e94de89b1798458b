/*
 * Derives savings and investing figures from ledger records and transactions. matchCommitments
 * reads each commitment record, gives it at most one settling transaction, and works out its
 * due-date state against `today`. openCommitments filters and orders that result. The interest and
 * deposit functions each read their own inputs and share no state with the rest.
 */
#include "core/invest/savings.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/dates/dates.hpp"
#include "core/ledger/account_kinds.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/types.hpp"
#include "core/money/rounding.hpp"
#include "core/pairing/balances.hpp"
#include "core/text/text.hpp"

namespace oxbel::invest {

namespace {

// The braced list follows Commitment's field order. The match and due-date fields start empty or
// false, and matchCommitments fills them.
Commitment readCommitment(const ledger::RecordPtr& r) {
    const json::Value& v = r->data;
    return {r, r->id, std::string(v["goal"].asString()), ledger::readNumber(v["amount"]),
            std::string(v["from"].asString()), std::string(v["created"].asString()), std::string(v["due"].asString()),
            {}, false, {}, false, std::nullopt};
}

bool goesTo(const ledger::Transaction& tx, std::string_view goal) {
    // With no destination, the transaction's own account stands in as where the money went.
    const std::string_view to = tx.toAccount.empty() ? tx.account : tx.toAccount;
    if (to == goal) return true;
    // An empty goal never matches by description. It still equals an empty destination in the
    // comparison above.
    return !goal.empty() && text::lower(tx.description).find(text::lower(goal)) != std::string::npos;
}

bool settles(const ledger::Transaction& tx, const Commitment& c) {
    if (tx.status == "deleted") return false;
    // Either test lets a transaction through: a save of any category, or any type filed under
    // "Savings".
    if (tx.type != ledger::kSave && tx.category != "Savings") return false;
    if (!goesTo(tx, c.goal) || tx.date < c.created) return false;
    const double promised = std::fabs(c.amount);
    // Signs are dropped before comparing, so a negative amount counts by its size. A promise of
    // 500 sets the threshold at 490, which itself settles. A zero promise never settles.
    return promised > 0 && std::fabs(tx.amount) >= promised - promised * 0.02;
}

std::optional<long long> daysBetween(std::string_view from, std::string_view to) {
    // Unlike calendarDay in sales.cpp, a string shorter than ten characters is still tried as it
    // stands.
    auto a = dates::readRealDate(from.substr(0, std::min<std::size_t>(10, from.size())));
    auto b = dates::readRealDate(to.substr(0, std::min<std::size_t>(10, to.size())));
    if (!a || !b) return std::nullopt;
    // Positive while `to` is ahead: from 2024-06-01 to 2024-06-11 gives 10. It turns negative once
    // the due date has passed.
    return dates::dayNumber(*b) - dates::dayNumber(*a);
}

}  // namespace

std::vector<Commitment> matchCommitments(const std::vector<ledger::RecordPtr>& records,
                                         const std::vector<ledger::TxPtr>& transactions, std::string_view today) {
    std::vector<Commitment> out;
    for (const ledger::RecordPtr& r : records) out.push_back(readCommitment(r));
    // Sorting indices rather than the commitments keeps `out` in record order while matching runs
    // oldest first.
    std::vector<std::size_t> order(out.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return out[a].created < out[b].created; });
    std::unordered_set<const ledger::Transaction*> used;
    for (std::size_t i : order) {
        Commitment& c = out[i];
        const ledger::Transaction* best = nullptr;
        // Of the unused transactions that settle it, the earliest-dated one wins. Ties go to the
        // first in list order because the comparison is strict.
        for (const ledger::TxPtr& tx : transactions)
            if (!used.contains(tx.get()) && settles(*tx, c) && (!best || tx->date < best->date)) best = tx.get();
        if (best) {
            // Recording the pointer stops a later commitment from claiming the same transaction.
            used.insert(best);
            c.done = true;
            c.matchedTx = best->id;
            c.settledOn = best->date;
        }
        if (!c.due.empty()) {
            c.daysLeft = daysBetween(today, c.due);
            // Due and today compare as text, so a commitment due today is not yet overdue.
            c.overdue = !c.done && c.due < today;
        }
    }
    return out;
}

std::vector<Commitment> openCommitments(const std::vector<ledger::RecordPtr>& records,
                                        const std::vector<ledger::TxPtr>& transactions, std::string_view today) {
    std::vector<Commitment> open;
    for (Commitment& c : matchCommitments(records, transactions, today))
        if (!c.done) open.push_back(std::move(c));
    std::stable_sort(open.begin(), open.end(), [](const Commitment& a, const Commitment& b) {
        if (a.due.empty() != b.due.empty()) return !a.due.empty();
        return a.due.empty() ? a.created < b.created : a.due < b.due;
    });
    return open;
}

// Amounts are summed with their stored sign, unlike settles, which compares sizes.
double promisedTotal(const std::vector<Commitment>& open) {
    double total = 0;
    for (const Commitment& c : open) total += c.amount;
    return total;
}

std::optional<double> savingsInterestPerYear(const std::vector<ledger::RecordPtr>& savingsAccounts) {
    std::optional<double> total;
    for (const ledger::RecordPtr& r : savingsAccounts) {
        const double rate = ledger::readNumber(r->data["rate"]);
        // Written as a negated test so a missing or NaN rate is skipped as well.
        if (!(rate > 0)) continue;
        const double balance = ledger::readNumber(r->data["balance"]);
        // At rate 6 and balance 10000, 1.005 to the 12th power minus 1 is about 0.06168, giving
        // about 616.78. An account with a positive rate but no positive balance adds 0, yet still
        // makes the result present.
        total = total.value_or(0) + (balance > 0 ? balance * (std::pow(1 + rate / 100 / 12, 12) - 1) : 0);
    }
    return total;
}

InvestmentDeposits investmentDeposits(const std::vector<ledger::AccountPtr>& accounts,
                                      const std::vector<ledger::TxPtr>& transactions) {
    InvestmentDeposits out;
    std::vector<ledger::AccountPtr> investing;
    // The views refer to id strings of the accounts held by `accounts`, which outlive this
    // function.
    std::unordered_set<std::string_view> ids;
    for (const ledger::AccountPtr& a : accounts)
        if (ledger::kindOf(*a) == ledger::AccountKind::Invest) {
            investing.push_back(a);
            ids.insert(a->id);
        }
    const pairing::BalanceMap balances = pairing::balances(investing, transactions);
    std::int64_t total = 0;
    for (const ledger::AccountPtr& a : investing) {
        auto found = balances.find(a->id);
        const double deposited = found == balances.end() ? 0 : found->second;
        out.accounts.push_back({a, deposited});
        // Summing in integer cents keeps many small balances from building floating-point drift.
        total = money::addCents(total, money::signedCents(deposited));
    }
    // Invested transactions touching an investing account are already in that account's balance,
    // so only the others are added, by absolute amount.
    for (const ledger::TxPtr& tx : transactions)
        if (ledger::isInvested(*tx) && !ids.contains(tx->account) && !ids.contains(tx->toAccount))
            total = money::addCents(total, money::signedCents(std::fabs(tx->amount)));
    out.total = money::centsToDollars(total);
    return out;
}

}  // namespace oxbel::invest
