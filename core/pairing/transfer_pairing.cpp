/*
 * Finds, marks, checks and dissolves transfer pairs over collections of shared transaction
 * records, and folds rows a bank sends again into the held rows. transferCandidates proposes
 * out/in matches, which markPairs stamps with a pair id. linkManually does the same for a user's
 * chosen pair, and unlink removes it. pairCheck and pairCheckSince dissolve pairs that no longer
 * hold. Functions returning a collection copy the row list only on their first real change and
 * otherwise return the input collection itself.
 */
#include "core/pairing/transfer_pairing.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/dates/dates.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/transactions.hpp"
#include "core/money/rounding.hpp"
#include "core/records/identity_diff.hpp"

namespace oxbel::pairing {

using ledger::Collection;
using ledger::Direction;
using ledger::Transaction;
using ledger::TxPtr;

namespace {

constexpr std::string_view kUnassigned = "Unassigned";

bool isVoidStatus(std::string_view status) {
    return status == "reversed" || status == "cancelled" || status == "deleted";
}

// Positions of the rows by id; the first row of an id wins.
std::unordered_map<std::string_view, std::size_t> indexById(const std::vector<TxPtr>& list) {
    std::unordered_map<std::string_view, std::size_t> at;
    at.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i]->id.empty()) at.try_emplace(list[i]->id, i);
    return at;
}

// Clears a review issue an earlier dissolution left, so a newly paired leg carries no stale
// warning.
TxPtr asLeg(const TxPtr& tx, const std::string& pairId, std::string_view mode) {
    return ledger::without(ledger::withPair(tx, pairId, mode), "transferReviewIssue");
}

}  // namespace

bool isIntact(const Transaction& tx, bool allowUnassigned) {
    return !tx.id.empty() && !tx.account.empty() && (allowUnassigned || tx.account != kUnassigned) &&
           ledger::direction(tx) != Direction::None && std::isfinite(tx.amount) && tx.amount > 0 &&
           dates::readRealDate(tx.date).has_value() && !isVoidStatus(tx.status);
}

bool isPairable(const Transaction& a, const Transaction& b) {
    // Because isIntact already rules out no direction, different directions here mean one in and
    // one out.
    return a.id != b.id && !ledger::isPaired(a) && !ledger::isPaired(b) && isIntact(a) &&
           isIntact(b) && a.account != b.account &&
           money::toCents(a.amount) == money::toCents(b.amount) &&
           ledger::direction(a) != ledger::direction(b);
}

bool isProviderRow(const Transaction& tx) {
    return ledger::bankIdentity(tx).has_value() || !tx.data["importedFrom"].asString().empty();
}

std::optional<std::int64_t> dayGap(std::string_view a, std::string_view b) {
    auto first = dates::readRealDate(a);
    auto second = dates::readRealDate(b);
    if (!first || !second) return std::nullopt;
    std::int64_t gap = dates::dayNumber(*first) - dates::dayNumber(*second);
    // The gap is absolute, so argument order does not matter.
    return gap < 0 ? -gap : gap;
}

std::vector<Candidate> transferCandidates(const std::vector<TxPtr>& transactions,
                                          const CandidateOptions& options) {
    struct Eligible {
        TxPtr tx;
        std::int64_t cents;
        std::int64_t day;
        bool used = false;
    };
    std::vector<Eligible> outs, ins;
    for (const TxPtr& tx : transactions) {
        // Paired or malformed rows never become candidates. With providerOnly (the default),
        // hand-entered rows are left out too.
        if (ledger::isPaired(*tx) || !isIntact(*tx)) continue;
        if (options.providerOnly && !isProviderRow(*tx)) continue;
        // isIntact guaranteed the date is readable, so the dereference holds.
        Eligible row{tx, money::toCents(tx->amount), dates::dayNumber(*dates::readRealDate(tx->date))};
        (ledger::isMoneyOut(*tx) ? outs : ins).push_back(std::move(row));
    }
    // Only rows of equal cents within the window can pair, so each out row looks only at the in
    // rows of its amount whose day is in reach: each amount's rows sorted by day (list order
    // within a day), and the nearest taken with the earlier row in the list winning a tie.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> insOf;
    // Within each amount, a stable sort by day keeps list order among rows of one day.
    for (std::size_t i = 0; i < ins.size(); ++i) insOf[ins[i].cents].push_back(i);
    for (auto& [cents, rows] : insOf)
        std::stable_sort(rows.begin(), rows.end(),
                         [&](std::size_t a, std::size_t b) { return ins[a].day < ins[b].day; });
    std::vector<Candidate> candidates;
    for (Eligible& out : outs) {
        auto sameCents = insOf.find(out.cents);
        if (sameCents == insOf.end()) continue;
        const std::vector<std::size_t>& rows = sameCents->second;
        // This finds the first in row at or after out.day minus the window. With a window of 3 and
        // an out row on day 100, days 97 to 103 are scanned.
        auto from = std::lower_bound(rows.begin(), rows.end(), out.day - options.dayWindow,
                                     [&](std::size_t i, std::int64_t day) { return ins[i].day < day; });
        Eligible* best = nullptr;
        std::size_t bestAt = 0;
        std::int64_t bestGap = 0;
        for (auto it = from; it != rows.end() && ins[*it].day <= out.day + options.dayWindow; ++it) {
            Eligible& in = ins[*it];
            // Rows taken by an earlier out row, and rows in the out row's own account, are passed
            // over.
            if (in.used || in.tx->account == out.tx->account) continue;
            const std::int64_t gap = in.day > out.day ? in.day - out.day : out.day - in.day;
            // On a gap tie, such as one row a day before and one a day after, the smaller index
            // into `ins` wins, which is the row earlier in the list.
            if (best && (gap > bestGap || (gap == bestGap && *it > bestAt))) continue;
            best = &in;
            bestAt = *it;
            bestGap = gap;
        }
        if (!best) continue;
        // The matching is greedy: out rows choose in list order, and a taken in row is lost to
        // later out rows even if it sits nearer to them.
        out.used = best->used = true;
        candidates.push_back(Candidate{out.tx, best->tx, bestGap});
    }
    return candidates;
}

Collection<Transaction> markPairs(const Collection<Transaction>& transactions,
                                  const std::vector<Candidate>& candidates, bool manual) {
    const auto& list = ledger::items(transactions);
    auto at = indexById(list);
    std::vector<TxPtr> next;
    std::vector<bool> marked(list.size(), false);
    for (const Candidate& candidate : candidates) {
        auto out = at.find(candidate.out->id);
        auto in = at.find(candidate.in->id);
        // Candidates whose rows are gone from this list are skipped.
        if (out == at.end() || in == at.end()) continue;
        std::size_t o = out->second, i = in->second;
        // A row already marked in this call cannot join a second pair.
        if (marked[o] || marked[i]) continue;
        const TxPtr& outLeg = list[o];
        const TxPtr& inLeg = list[i];
        // Re-checked on the rows as they are in this list, not on the candidate's pointers. The
        // out leg must really be money-out.
        if (!isPairable(*outLeg, *inLeg) || !ledger::isMoneyOut(*outLeg) || !ledger::isMoneyIn(*inLeg))
            continue;
        // The list is copied on the first pair only; with none, the input collection is returned.
        if (next.empty()) next = list;
        // An out row "a1" and an in row "b2" give "tp_a1_b2".
        std::string pairId = "tp_" + std::string(outLeg->id) + "_" + std::string(inLeg->id);
        std::string_view mode = manual ? "manual" : "matched";
        next[o] = asLeg(outLeg, pairId, mode);
        next[i] = asLeg(inLeg, pairId, mode);
        marked[o] = marked[i] = true;
    }
    return next.empty() ? transactions : ledger::makeCollection(std::move(next));
}

Collection<Transaction> linkManually(const Collection<Transaction>& transactions,
                                     std::string_view idA, std::string_view idB) {
    const auto& list = ledger::items(transactions);
    auto at = indexById(list);
    auto a = at.find(idA);
    auto b = at.find(idB);
    // An unknown id leaves the list untouched.
    if (a == at.end() || b == at.end()) return transactions;
    const TxPtr& first = list[a->second];
    const TxPtr& second = list[b->second];
    if (!isPairable(*first, *second)) return transactions;
    bool firstIsIn = ledger::isMoneyIn(*first);
    // Orients the pair so the money-in row is Candidate.in, as markPairs requires. The gap is not
    // used there.
    Candidate pair{firstIsIn ? second : first, firstIsIn ? first : second, 0};
    return markPairs(transactions, {pair}, true);
}

std::vector<TxPtr> linkChoices(const Transaction& tx, const std::vector<TxPtr>& others) {
    std::vector<std::pair<std::int64_t, TxPtr>> choices;
    for (const TxPtr& other : others)
        if (isPairable(tx, *other)) choices.emplace_back(*dayGap(tx.date, other->date), other);
    std::stable_sort(choices.begin(), choices.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TxPtr> nearestFirst;
    for (auto& [gap, other] : choices) nearestFirst.push_back(std::move(other));
    return nearestFirst;
}

Collection<Transaction> unlink(const Collection<Transaction>& transactions, std::string_view pairId) {
    return ledger::mapped(transactions, [&](const TxPtr& tx) {
        // Rows of other pairs keep their record objects; only this pair's legs lose their link
        // fields.
        if (tx->transferPairId != pairId) return tx;
        return ledger::without(ledger::without(tx, "transferPairId"), "transferPairMode");
    });
}

namespace {

// The pair check over the paired rows at `paired` (positions in `transactions`, every leg of each
// pair among them).
Collection<Transaction> checkPairs(const Collection<Transaction>& transactions, std::vector<std::size_t> paired) {
    const auto& list = ledger::items(transactions);
    // The stable sort brings every leg of one pair id next to each other, in list order.
    std::stable_sort(paired.begin(), paired.end(), [&](std::size_t a, std::size_t b) {
        return list[a]->transferPairId < list[b]->transferPairId;
    });

    std::vector<TxPtr> next;
    for (std::size_t from = 0; from < paired.size();) {
        std::size_t to = from + 1;
        while (to < paired.size() &&
               list[paired[to]]->transferPairId == list[paired[from]]->transferPairId)
            ++to;
        std::optional<std::string_view> broken;
        // One leg or three and more with one id is a missing or changed partner.
        if (to - from != 2) {
            broken = kPartnerMissing;
        } else {
            const Transaction& a = *list[paired[from]];
            const Transaction& b = *list[paired[from + 1]];
            // Unassigned legs are allowed here, but only when both are Unassigned may they share
            // an account. A matching direction also breaks the pair.
            if (!isIntact(a, true) || !isIntact(b, true) ||
                (a.account == b.account && a.account != kUnassigned) ||
                ledger::direction(a) == ledger::direction(b))
                broken = kPartnerMissing;
            else if (money::toCents(a.amount) != money::toCents(b.amount))
                broken = kAmountsDiffer;
        }
        if (broken) {
            if (next.empty()) next = list;
            for (std::size_t k = from; k < to; ++k)
                next[paired[k]] = ledger::dissolveLeg(list[paired[k]], broken);
        }
        from = to;
    }
    return next.empty() ? transactions : ledger::makeCollection(std::move(next));
}

}  // namespace

Collection<Transaction> pairCheck(const Collection<Transaction>& transactions) {
    const auto& list = ledger::items(transactions);
    std::vector<std::size_t> paired;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (ledger::isPaired(*list[i])) paired.push_back(i);
    return checkPairs(transactions, std::move(paired));
}

Collection<Transaction> pairCheckSince(const Collection<Transaction>& checked,
                                       const Collection<Transaction>& transactions) {
    // When the two collections compare equal, the list already passed and nothing is judged.
    if (checked == transactions) return transactions;
    const auto& before = ledger::items(checked);
    const auto& list = ledger::items(transactions);
    std::unordered_set<std::string_view> touched;
    // Collects the pair ids of rows that differ on either side, so the partner of a removed or
    // edited leg is judged again.
    records::forEachChange(
        before, list, [&](std::size_t i) { touched.insert(before[i]->transferPairId); },
        [&](std::size_t j) { touched.insert(list[j]->transferPairId); });
    // The empty pair id is dropped so that no unpaired row is pulled into the check.
    touched.erase("");
    if (touched.empty()) return transactions;
    std::vector<std::size_t> paired;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (ledger::isPaired(*list[i]) && touched.contains(list[i]->transferPairId)) paired.push_back(i);
    return checkPairs(transactions, std::move(paired));
}

namespace {

// The held row with the bank's values for what the bank owns; the same row when nothing differs.
TxPtr mergeBankRow(const TxPtr& held, const TxPtr& incoming) {
    TxPtr merged = held;
    // The bank's fields are overwritten only with a non-null value that differs. The user's fields
    // stay, and an unchanged row keeps its object.
    for (std::string_view key : {"amount", "date", "description", "account"}) {
        const json::Value* value = incoming->data.find(key);
        if (value && !value->isNull() && !(held->data[key] == *value))
            merged = ledger::with(merged, key, *value);
    }
    Direction direction = ledger::direction(*incoming);
    // A direction flip takes the bank's type, clears deductible and flags the row for review.
    if (direction != Direction::None && direction != ledger::direction(*held)) {
        merged = ledger::withType(merged, incoming->type);
        merged = ledger::withDeductible(merged, false);
        merged = ledger::withReviewIssue(merged, kDirectionChanged);
    }
    const json::Value* status = incoming->data.find("status");
    // A void status taken from the bank then makes the row fail isIntact.
    if (status && !status->isNull() && !(held->data["status"] == *status))
        merged = ledger::with(merged, "status", *status);
    return merged;
}

}  // namespace

Reconciled reconcileBankRows(const std::vector<TxPtr>& current, const std::vector<TxPtr>& incoming) {
    std::unordered_map<std::string, TxPtr> held;
    // The first held row of a bank identity wins.
    for (const TxPtr& tx : current)
        if (auto identity = ledger::bankIdentity(*tx)) held.try_emplace(std::move(*identity), tx);

    Reconciled result;
    std::unordered_map<std::string, std::size_t> updateAt;
    for (const TxPtr& row : incoming) {
        auto identity = ledger::bankIdentity(*row);
        // Rows without a bank identity are always fresh.
        auto found = identity ? held.find(*identity) : held.end();
        if (found == held.end()) {
            result.fresh.push_back(row);
            continue;
        }
        TxPtr merged = mergeBankRow(found->second, row);
        if (merged == found->second) continue;
        // The held entry is replaced, so a later copy of the same identity in `incoming` merges
        // onto this result. updates keeps one entry per identity, at the position of its first
        // change.
        found->second = merged;
        auto [at, first] = updateAt.try_emplace(*identity, result.updates.size());
        if (first)
            result.updates.push_back(merged);
        else
            result.updates[at->second] = merged;
    }
    return result;
}

}  // namespace oxbel::pairing
