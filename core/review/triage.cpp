/*
 * Runs the triage decks that file transactions into accounts or assign them profiles. openTriage
 * queues the rows that await an account or a profile; decide, decideChoice, back and undoThisOne
 * move through that queue and keep one optional value per row id, where an empty optional marks a
 * skip. chosen keeps the non-empty values, applyTriage writes them into a copy of the ledger
 * together with the new accounts they name, and triageView renders the deck. For profiles,
 * suggestProfile proposes the profile used most on the same account, counting decisions made so
 * far in the deck.
 */
#include "core/review/triage.hpp"

#include <algorithm>

#include "core/dates/date_format.hpp"
#include "core/ledger/account_kinds.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/document.hpp"
#include "core/money/format.hpp"
#include "core/text/text.hpp"

namespace oxbel::review {

namespace {

// The fewest rows with a real profile on the same account before any profile is suggested.
constexpr std::size_t kLeastEvidence = 3;

bool isRealProfile(std::string_view profile) { return !profile.empty() && profile != ledger::kUnassigned; }

// A decision value that files something; empty text and "Unassigned" leave the row as it is.
bool isChoice(std::string_view value) { return !value.empty() && value != ledger::kUnassigned; }

// A decision made in this deck overrides the row's stored profile, so suggestions follow choices
// made earlier in the session.
std::string_view chosenProfile(const ledger::Transaction& tx, const TriageDecisions& decisions) {
    auto it = decisions.find(std::string(tx.id));
    return it != decisions.end() && isChoice(it->second) ? std::string_view(it->second) : std::string_view(tx.profile);
}

// Accounts with neither a connection id nor a bank account id; only these are offered as account
// choices.
bool isManual(const ledger::Account& a) { return a.connectionId.empty() && a.bankAccountId.empty(); }

// For accounts, only sides still "Unassigned" are filled: a row with a known `account` and an
// unassigned `fromAccount` gets only `fromAccount`.
ledger::TxPtr filed(const ledger::TxPtr& tx, TriageKind kind, std::string_view value) {
    if (kind == TriageKind::Profile) return ledger::withProfile(tx, value);
    ledger::TxPtr next = tx;
    if (next->account == ledger::kUnassigned) next = ledger::withAccount(next, value);
    if (next->fromAccount == ledger::kUnassigned) next = ledger::withFromAccount(next, value);
    return next;
}

}  // namespace

std::vector<ledger::TxPtr> triageQueue(TriageKind kind, const std::vector<ledger::TxPtr>& transactions) {
    std::vector<ledger::TxPtr> queue;
    for (const ledger::TxPtr& tx : transactions)
        if (kind == TriageKind::Account ? ledger::awaitsAccount(*tx) : ledger::awaitsProfile(*tx)) queue.push_back(tx);
    return queue;
}

// Groups rows by bank account id when there is one, otherwise by trimmed lowercase name, so "
// Everyday " and "everyday" share "name:everyday"; with neither the key is empty and no profile is
// suggested.
std::string accountKey(const ledger::Transaction& tx) {
    const json::Value& bank = tx.data["bankAccountId"];
    if (bank.isString() && !bank.asString().empty()) return "bank:" + std::string(bank.asString());
    const std::string name = text::lower(text::trim(tx.account));
    return name.empty() ? "" : "name:" + name;
}

std::optional<ProfileSuggestion> suggestProfile(const std::vector<ledger::TxPtr>& transactions,
                                                const TriageDecisions& decisions, const ledger::Transaction& card) {
    const std::string key = accountKey(card);
    if (key.empty()) return std::nullopt;
    std::vector<std::pair<std::string_view, std::size_t>> counts;  // in the order first reached
    std::size_t total = 0;
    for (const ledger::TxPtr& tx : transactions) {
        const std::string_view profile = chosenProfile(*tx, decisions);
        if (!isRealProfile(profile) || accountKey(*tx) != key) continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == profile; });
        if (it == counts.end()) counts.emplace_back(profile, 1);
        else ++it->second;
        ++total;
    }
    if (total < kLeastEvidence) return std::nullopt;
    auto top = counts.begin();
    // Ties go to the profile reached first, since only a strictly larger count replaces `top`.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > top->second) top = it;
    // Needs at least three quarters of the evidence: 3 of 4 passes (12 ≥ 12), while 2 of 3 fails
    // (8 < 9).
    if (top->second * 4 < total * 3) return std::nullopt;
    return ProfileSuggestion{std::string(top->first), top->second, total};
}

// Reads " · 3 of 4 on Everyday"; the account part is left out when the card has no account.
std::string suggestionDetail(const ProfileSuggestion& suggestion, const ledger::Transaction& card,
                             const std::vector<ledger::AccountPtr>& accounts) {
    std::string detail = " · " + money::formatCount(static_cast<double>(suggestion.top)) + " of " +
                         money::formatCount(static_cast<double>(suggestion.total));
    if (!card.account.empty()) detail += " on " + ledger::displayName(accounts, card.account);
    return detail;
}

std::vector<TriageChoice> triageChoices(TriageKind kind, const ledger::LedgerData& ledger,
                                        const std::vector<ledger::AccountPtr>& created) {
    std::vector<TriageChoice> choices;
    if (kind == TriageKind::Profile) {
        for (const ledger::Profile& p : ledger::profileList(ledger.settings))
            if (p.name != ledger::kUnassigned) choices.push_back({p.name, p.name, p.color});
        return choices;
    }
    std::vector<ledger::AccountPtr> all;
    for (const ledger::AccountPtr& a : ledger::items(ledger.accounts))
        if (isManual(*a)) all.push_back(a);
    all.insert(all.end(), created.begin(), created.end());
    // Non-trading accounts come first; stable_partition keeps ledger accounts before created ones,
    // in their own order, within each part.
    std::stable_partition(all.begin(), all.end(), [](const ledger::AccountPtr& a) { return !ledger::isTradingType(a->type); });
    // The value is the account id; names are resolved against this same list, so accounts created
    // in the deck resolve too.
    for (const ledger::AccountPtr& a : all) choices.push_back({a->id, ledger::displayName(all, a->id), a->color});
    return choices;
}

// Makes an account the deck can offer without adding it to the ledger; the trimmed name is checked
// against the ledger's accounts and those already created.
Result<ledger::AccountPtr> deckAccount(std::string_view name, std::string_view id, const ledger::LedgerData& ledger,
                                       const std::vector<ledger::AccountPtr>& created) {
    const std::string_view trimmed = text::trim(name);
    if (trimmed.empty()) return Result<ledger::AccountPtr>::failure("Enter an account name.");
    std::vector<ledger::AccountPtr> all = ledger::items(ledger.accounts);
    all.insert(all.end(), created.begin(), created.end());
    if (auto problem = ledger::validateAccountName(trimmed, all)) return Result<ledger::AccountPtr>::failure(*problem);
    return ledger::newAccount(id, trimmed, all);
}

std::optional<TriageOutcome> applyTriage(const ledger::LedgerPtr& ledger, TriageKind kind,
                                         const TriageDecisions& decisions,
                                         const std::vector<ledger::AccountPtr>& created) {
    const std::size_t decided = static_cast<std::size_t>(
        std::count_if(decisions.begin(), decisions.end(), [](const auto& d) { return !d.second.empty(); }));
    // With nothing decided there is no outcome, so no change and no toast.
    if (decided == 0) return std::nullopt;
    auto next = std::make_shared<ledger::LedgerData>(*ledger);
    next->transactions = ledger::mapped(ledger->transactions, [&](const ledger::TxPtr& tx) {
        auto it = decisions.find(std::string(tx->id));
        return it != decisions.end() && isChoice(it->second) ? filed(tx, kind, it->second) : tx;
    });
    std::vector<ledger::AccountPtr> accounts = ledger::items(ledger->accounts);
    const std::size_t before = accounts.size();
    // A created account joins the ledger only if some decision names its id; one made and never
    // chosen stays out.
    for (const ledger::AccountPtr& a : created)
        if (std::any_of(decisions.begin(), decisions.end(), [&](const auto& d) { return d.second == a->id; }))
            accounts.push_back(a);
    // The accounts collection is replaced only when an account was added.
    if (accounts.size() != before) next->accounts = ledger::makeCollection(std::move(accounts));
    // For accounts with one decision the toast reads "1 transaction filed. Undo is available."
    const std::string toast = money::formatCount(static_cast<double>(decided)) +
                              (decided == 1 ? " transaction " : " transactions ") +
                              (kind == TriageKind::Account ? "filed" : "assigned") + ". Undo is available.";
    return TriageOutcome{std::move(next), toast};
}

}  // namespace oxbel::review

namespace oxbel::review {

namespace {

std::string countText(std::size_t n) { return money::formatCount(static_cast<double>(n)); }

// Skips are entries holding an empty optional; rows never reached have no entry and are not
// counted.
std::size_t skippedCount(const TriageDeck& deck) {
    return static_cast<std::size_t>(
        std::count_if(deck.decisions.begin(), deck.decisions.end(), [](const auto& d) { return !d.second; }));
}

TriageCardView cardView(const ledger::Transaction& tx, const std::vector<ledger::AccountPtr>& accounts,
                        std::string_view dateFormat) {
    TriageCardView card{std::string(tx.id), dates::formatDate(tx.date, dateFormat), std::string(tx.description), "",
                        ledger::isMoneyIn(tx), std::string(tx.category)};
    // Shows the account, or the from-account when the row has none.
    std::string_view account = tx.account.empty() ? tx.fromAccount : tx.account;
    if (!account.empty()) card.when += " · " + ledger::displayName(accounts, account);
    if (card.description.empty()) card.description = "No description";
    // Money in gets "+", and every other row gets the minus sign.
    card.amount = std::string(card.moneyIn ? "+" : "−") + "$" + money::formatMoney(tx.amount);
    return card;
}

std::string endBody(const TriageDeck& deck, std::size_t decided) {
    std::string body;
    if (const std::size_t skipped = skippedCount(deck); skipped > 0) {
        body = countText(skipped) + " skipped, so " + (skipped == 1 ? "it stays" : "they stay") + " unassigned";
        if (deck.kind == TriageKind::Profile) body += " and Tax reports stay locked";
        body += ". ";
    }
    return body + (decided > 0 ? "Applying is one step, and one undo puts it all back."
                               : "Go back through the deck, or close and nothing changes.");
}

}  // namespace

TriageDeck openTriage(TriageKind kind, const ledger::LedgerData& ledger) {
    return TriageDeck{kind, triageQueue(kind, ledger::items(ledger.transactions)), 0, {}, {}};
}

// Records the value for the current row and always advances, so a skip (nullopt) moves on too;
// past the end nothing happens.
void decide(TriageDeck& deck, std::optional<std::string> value) {
    if (deck.index >= deck.queue.size()) return;
    deck.decisions[std::string(deck.queue[deck.index]->id)] = std::move(value);
    ++deck.index;
}

// Checks against choices rebuilt from the ledger and the deck's `created` accounts, so an unknown
// account id or profile is refused without moving.
Status decideChoice(TriageDeck& deck, const ledger::LedgerData& ledger, const std::string& value) {
    const std::vector<TriageChoice> choices = triageChoices(deck.kind, ledger, deck.created);
    if (std::none_of(choices.begin(), choices.end(), [&](const TriageChoice& c) { return c.value == value; }))
        return failure(std::string(kNotAChoice));
    decide(deck, value);
    return success();
}

void back(TriageDeck& deck) {
    // From the finished position, where index equals the queue size, this returns to the last row.
    if (deck.index > 0) deck.index = std::min(deck.index, deck.queue.size()) - 1;
}

// Clears the current row's decision without moving, so the row counts as neither decided nor
// skipped.
void undoThisOne(TriageDeck& deck) {
    if (deck.index < deck.queue.size()) deck.decisions.erase(std::string(deck.queue[deck.index]->id));
}

// Drops skips and empty values, giving the decisions in the form applyTriage takes.
TriageDecisions chosen(const TriageDeck& deck) {
    TriageDecisions out;
    for (const auto& [id, value] : deck.decisions)
        if (value && !value->empty()) out.emplace(id, *value);
    return out;
}

TriageView triageView(const TriageDeck& deck, const ledger::LedgerData& ledger, std::string_view dateFormat) {
    const bool account = deck.kind == TriageKind::Account;
    const auto& accounts = ledger::items(ledger.accounts);
    const std::size_t total = deck.queue.size();
    // Position is capped at the total, and progress is position over total: 2 rows at index 1 read
    // "2 of 2" with progress 1.
    const std::size_t position = std::min(deck.index + 1, total);
    const TriageDecisions decisions = chosen(deck);
    TriageView view;
    view.title = account ? "File into accounts" : "Assign profiles";
    view.position = total == 0 ? "Nothing to assign" : countText(position) + " of " + countText(total);
    view.progress = total == 0 ? 0 : static_cast<double>(position) / static_cast<double>(total);
    view.decided = decisions.size();
    view.canBack = deck.index > 0;
    view.tally = countText(view.decided) + (account ? " filed" : " assigned") + " · " +
                 countText(skippedCount(deck)) + " skipped";
    view.choices = triageChoices(deck.kind, ledger, deck.created);
    if (deck.index < total) {
        const ledger::Transaction& tx = *deck.queue[deck.index];
        std::vector<ledger::AccountPtr> all = accounts;
        all.insert(all.end(), deck.created.begin(), deck.created.end());
        view.card = cardView(tx, all, dateFormat);
        // Profile suggestions count the ledger's rows together with the decisions made in this
        // deck; account decks get none.
        if (!account)
            if (auto s = suggestProfile(ledger::items(ledger.transactions), decisions, tx)) {
                view.suggested = s->profile;
                view.suggestionDetail = suggestionDetail(*s, tx, all);
            }
        // Shows a value already chosen for this row, so Back reveals the earlier decision; a skip
        // shows none.
        if (auto it = deck.decisions.find(std::string(tx.id)); it != deck.decisions.end() && it->second) view.decision = *it->second;
    }
    view.apply = view.decided > 0 ? "Apply " + countText(view.decided) : "Apply";
    view.endTitle = view.decided > 0 ? countText(view.decided) + " ready to file" : "Nothing assigned yet";
    view.endBody = endBody(deck, view.decided);
    return view;
}

}  // namespace oxbel::review
