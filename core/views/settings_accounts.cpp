/*
 * Builds the JSON for the accounts part of the settings page. This covers bank groups with their
 * account rows, names left on transactions that no account has, the bank and kind choices, and the
 * account editor. It also produces the check on a typed start date and the texts of the delete
 * prompts, both for one account's plan and for deleting every manual account. Sentences are
 * assembled with joined, which drops empty parts, so a count of zero disappears without leaving a
 * stray separator. Bank groups are recomputed by each builder that needs them, and nothing is kept
 * between calls.
 */
#include "core/views/settings_accounts.hpp"

#include "core/dates/day_first.hpp"
#include "core/ledger/account_kinds.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/banks.hpp"
#include "core/ledger/references.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"
#include "core/views/card_ink.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

using ledger::AccountDeletionPlan;

// The name is wrapped as it stands; quotes inside it are not escaped.
std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Empty parts are skipped before any glue is added. joined({"2 transactions", "", "1 holding"}, "
// and ") gives "2 transactions and 1 holding", and all-empty parts give an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view glue) {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += glue;
        out += p;
    }
    return out;
}

// Empty for zero so that joined drops the part. countIfAny(0, "holding") is empty and
// countIfAny(2, "holding") is "2 holdings".
std::string countIfAny(std::size_t n, std::string_view word) { return n ? countOf(n, word) : std::string(); }

// The first entry of settings.apiConnections with this id, or null.
const json::Value* connectionById(const json::Value& settings, std::string_view id) {
    for (const json::Value& c : settings["apiConnections"].asArray())
        if (c["id"].asString() == id) return &c;
    return nullptr;
}

// The words after the kind in an account row: the note, then where the account's data comes from.
std::string sourceWords(const ledger::LedgerData& ledger, const ledger::Account& account) {
    // A bank feed comes first: it is either a bank account id or a connection of type bankfeed. A
    // plain connection id comes next, then a manual account. A connection id with no matching
    // connection reads "Bank feed" or "Access token" instead of a label. A manual account with a
    // note shows only the note; without one, the sentence depends on whether the kind is Invest.
    std::string words = account.note.empty() ? "" : " · " + account.note;
    const json::Value* connection = connectionById(ledger.settings, account.connectionId);
    const bool feed = !account.bankAccountId.empty() || (connection && (*connection)["type"].asString() == "bankfeed");
    if (feed)
        return words + (connection ? " · " + std::string((*connection)["label"].asString()) + " · updates on Sync banks"
                                   : std::string(" · Bank feed"));
    if (!account.connectionId.empty())
        return words + (connection ? " · " + std::string((*connection)["label"].asString()) + " · your access token"
                                   : std::string(" · Access token"));
    if (!account.note.empty()) return words;
    return ledger::kindOf(account) == ledger::AccountKind::Invest
               ? " · Trades are entered or imported. No broker feed exists."
               : " · You add transactions, or import a statement";
}

// File import is offered only for manual investment accounts.
json::Value accountRowJson(const ledger::LedgerData& ledger, const ledger::Account& account) {
    const bool connected = ledger::isConnected(account);
    const auto kind = ledger::kindOf(account);
    return json::Object{
        {"id", account.id},
        {"name", account.name},
        {"tag", connected ? "Connected" : "Manual"},
        {"detail", std::string(ledger::kindInfo(kind).label) + sourceWords(ledger, account)},
        {"importFile", !connected && kind == ledger::AccountKind::Invest},
    };
}

std::string bankLabel(std::string_view shortCode, std::string_view name) {
    return std::string(shortCode) + " · " + std::string(name);
}

// Credit has its own hint. Every other kind builds a temporary account record of its stored type
// and uses that record's description.
std::string_view kindHint(const ledger::AccountKindInfo& kind) {
    if (kind.kind == ledger::AccountKind::Credit)
        return "Its balance is what you owe. Oxbel shows whether it has been paid off.";
    return ledger::accountDescription(*ledger::makeAccount(json::Object{{"type", kind.storedType}}));
}

// Null when no group lists the account, which leaves the editor's bankId empty.
const ledger::BankGroup* groupHolding(const std::vector<ledger::BankGroup>& groups, std::string_view accountId) {
    for (const auto& g : groups)
        for (const auto& a : g.accounts)
            if (a->id == accountId) return &g;
    return nullptr;
}

// "Its 2 transactions and 1 holding" and the like: what a plan deletes.
std::string deletedList(const AccountDeletionPlan& plan) {
    return joined({countIfAny(plan.toDelete.size(), "transaction"), countIfAny(plan.holdings.size(), "holding")}, " and ");
}

}  // namespace

// The plural just adds "s": countOf(1, "account") is "1 account" and countOf(0, "account") is "0
// accounts".
std::string countOf(std::size_t n, std::string_view word) {
    return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

json::Value accountKindsJson() {
    json::Array kinds;
    for (const auto& k : ledger::accountKinds())
        kinds.push_back(json::Object{{"value", k.value}, {"label", k.label}, {"hint", kindHint(k)}});
    return kinds;
}

// A group is open when its id is in openBanks. The same groups also fill the bank choices, each
// labelled with its short code and name.
json::Value accountsSectionJson(const ledger::LedgerData& ledger, const std::set<std::string, std::less<>>& openBanks) {
    const auto groups = ledger::bankGroups(ledger);
    json::Array shown, choices;
    for (const auto& g : groups) {
        json::Array rows;
        for (const auto& a : g.accounts) rows.push_back(accountRowJson(ledger, *a));
        shown.push_back(json::Object{
            {"id", g.id},
            {"name", g.name},
            {"short", g.shortCode},
            {"color", g.color},
            {"ink", inkFor(g.color)},
            {"explicit", g.isExplicit},
            {"open", openBanks.contains(g.id)},
            {"count", countOf(g.accounts.size(), "account")},
            {"accounts", json::Value(std::move(rows))},
        });
        choices.push_back(json::Object{{"id", g.id}, {"label", bankLabel(g.shortCode, g.name)}});
    }
    json::Array known;
    for (const auto& b : ledger::knownBanks())
        known.push_back(json::Object{{"short", b.shortCode}, {"name", b.name}, {"color", b.color}, {"label", bankLabel(b.shortCode, b.name)}});
    return json::Object{
        {"groups", json::Value(std::move(shown))},
        {"ghosts", arrayOf(ledger::ghostNames(ledger), [](const ledger::GhostName& g) {
             return json::Object{{"name", g.name}, {"count", countOf(g.transactions, "transaction") + " filed under a name no account has"}};
         })},
        {"banks", json::Value(std::move(choices))},
        {"knownBanks", json::Value(std::move(known))},
        {"kinds", accountKindsJson()},
    };
}

// An empty or unknown id gives a blank form for a new account. Its title names the last group
// whose id matches bankId, or "a bank" if none matches, and it defaults to kind debit and today's
// date. Otherwise the form is filled from the account: dueDay is blank unless positive, and the
// balance has two decimals.
json::Value accountEditorJson(const ledger::LedgerData& ledger, std::string_view accountId,
                              std::string_view bankId, std::string_view today) {
    const auto groups = ledger::bankGroups(ledger);
    ledger::AccountPtr account = accountId.empty() ? nullptr : ledger::findAccount(ledger::items(ledger.accounts), accountId);
    if (!account) {
        std::string bankName = "a bank";
        for (const auto& g : groups)
            if (g.id == bankId) bankName = g.name;
        return json::Object{
            {"id", ""}, {"title", "Add an account to " + bankName}, {"bankId", bankId}, {"name", ""}, {"note", ""},
            {"kind", "debit"}, {"dueDay", ""}, {"balance", ""}, {"balanceDate", dates::formatDayFirstDate(today)},
            {"connected", false},
        };
    }
    const ledger::BankGroup* group = groupHolding(groups, account->id);
    return json::Object{
        {"id", account->id},
        {"title", "Edit account"},
        {"bankId", group ? group->id : std::string()},
        {"name", account->name},
        {"note", account->note},
        {"kind", ledger::kindInfo(ledger::kindOf(*account)).value},
        {"dueDay", account->dueDay > 0 ? std::to_string(static_cast<int>(account->dueDay)) : std::string()},
        {"balance", money::toFixed(account->balance, 2)},
        {"balanceDate", dates::formatDayFirstDate(account->balanceDate)},
        {"connected", ledger::isConnected(*account)},
    };
}

// Counts the transactions dated before the typed date that name the account as account, source or
// target. The result is empty when the date does not parse, the id is empty, or the count is zero.
// Exactly one earlier transaction gets the singular sentence.
std::optional<std::string> earlierTransactionsSentence(const ledger::LedgerData& ledger, std::string_view accountId,
                                                       std::string_view typedDate) {
    const auto date = dates::parseDayFirstDate(typedDate);
    if (!date || accountId.empty()) return std::nullopt;
    std::size_t earlier = 0;
    for (const auto& tx : ledger::items(ledger.transactions))
        if ((tx->account == accountId || tx->toAccount == accountId || tx->fromAccount == accountId) && tx->date < *date)
            ++earlier;
    if (earlier == 0) return std::nullopt;
    if (earlier == 1)
        return "1 earlier transaction on this account stays in your reports and tax, but no longer changes its "
               "balance: the starting balance already includes it.";
    return std::to_string(earlier) +
           " earlier transactions on this account stay in your reports and tax, but no longer change its balance: "
           "the starting balance already includes them.";
}

// The typed text is masked first. It is flagged invalid only when it is non-blank and does not
// parse, so an empty field is never flagged.
json::Value typedStartDateJson(const ledger::LedgerData& ledger, std::string_view accountId, std::string_view typed) {
    const std::string date = dates::maskDayFirstDate(typed);
    return json::Object{
        {"date", date},
        {"invalid", !text::trim(date).empty() && !dates::parseDayFirstDate(date)},
        {"earlier", textOrNull(earlierTransactionsSentence(ledger, accountId, date))},
    };
}

// plan describes deleting everything; keepPlan describes keeping what can be kept. The keep choice
// is offered only when keepPlan keeps and has transactions to keep. A plan that is not an account
// ("bare") stands for a name that remains only on transactions.
DeletionPrompt deletionPrompt(const AccountDeletionPlan& plan, const AccountDeletionPlan& keepPlan,
                              const std::optional<std::string>& tokenLabel) {
    DeletionPrompt p;
    p.name = plan.name;
    p.connected = plan.connected;
    p.keepChoice = keepPlan.keeping && !keepPlan.toKeep.empty();
    const bool bare = !plan.isAccount;
    const std::string name = quoted(plan.name);
    p.actionWord = plan.connected ? "Disconnect" : "Delete";
    p.gateTitle = p.actionWord + " " + name;

    // Disconnect is checked before bare, so a connected plan always opens by asking to disconnect.
    std::string first = plan.connected ? "Disconnect " + name + "?"
                        : bare         ? "No account is called " + name + " any more, but some transactions still are."
                                       : "Delete " + name + "?";
    std::vector<std::string> middle;  // the sentences between the first and the last
    // With the keep choice, the middle explains it and lists, from keepPlan, what goes either way.
    // Without it, the middle lists what plan deletes and then any transfers that lose their
    // pairing.
    if (p.keepChoice) {
        middle.push_back("It has " + countOf(keepPlan.toKeep.size(), "transaction") +
                         ". Keep them and they move to Unassigned, where you can file each one into another account. "
                         "Or delete them with it.");
        const std::string anyway = joined({countIfAny(keepPlan.toDelete.size(), "bank transaction"),
                                           countIfAny(keepPlan.holdings.size(), "holding")}, " and ");
        if (!anyway.empty()) middle.push_back("Its " + anyway + " go either way.");
    } else {
        const std::string list = deletedList(plan);
        if (!list.empty())
            middle.push_back(plan.connected ? "Its " + list + " go with it. They come from the bank and can't be kept without the connection."
                             : bare         ? "Removing it deletes " + list + "."
                                            : "Its " + list + " will be deleted too.");
        if (const std::size_t n = plan.toUnlink.size())
            middle.push_back(countOf(n, "transfer") + " paired with this account " + (n == 1 ? "is" : "are") +
                             " unpaired, so " + (n == 1 ? "it counts" : "they count") + " again.");
    }
    std::vector<std::string> tail;  // the detach and token sentences
    // These sentences apply in every case, so they are kept apart and reused in the summaries
    // below.
    if (const std::size_t n = plan.toDetach.size())
        tail.push_back(countOf(n, "transaction") + " in your other accounts sent money here; " +
                       (n == 1 ? "it stays." : "they stay."));
    // An empty token label falls back to a fixed name.
    if (tokenLabel) tail.push_back("The " + (tokenLabel->empty() ? std::string("Up Bank") : *tokenLabel) + " token is removed as well.");
    const std::string last = "This cannot be undone.";

    // The message is the first sentence, the middle, the tail and the warning, joined with spaces.
    // For example: Delete "Cash"? Its 2 transactions will be deleted too. This cannot be undone.
    std::vector<std::string> all = {first};
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), tail.begin(), tail.end());
    all.push_back(last);
    p.message = joined(all, " ");

    // Only the keep case sets a title. Its delete summary lists plan's deletions, not keepPlan's.
    // A bare name reuses the message. Any other plan swaps the question for a short verdict and
    // keeps the middle and tail.
    if (p.keepChoice) {
        p.title = "Keep its transactions?";
        const std::size_t kept = keepPlan.toKeep.size();
        p.keepSummary = name + " goes, and its " + countOf(kept, "transaction") + " move to Unassigned.";
        p.keepToast = countOf(kept, "transaction") + " kept. Open Unassigned to file " + (kept == 1 ? "it" : "them") +
                      " into another account.";
        std::vector<std::string> summary = {name + " and its " + deletedList(plan) + " will be deleted."};
        summary.insert(summary.end(), tail.begin(), tail.end());
        summary.push_back(last);
        p.deleteSummary = joined(summary, " ");
    } else if (bare) {
        p.deleteSummary = p.message;
    } else {
        std::vector<std::string> summary = {name + " will be " + (plan.connected ? "disconnected." : "deleted.")};
        summary.insert(summary.end(), middle.begin(), middle.end());
        summary.insert(summary.end(), tail.begin(), tail.end());
        summary.push_back(last);
        p.deleteSummary = joined(summary, " ");
    }
    return p;
}

// An empty title is sent as null, and so is the keep summary when there is no keep choice.
json::Value deletionPromptJson(const DeletionPrompt& p) {
    return json::Object{
        {"name", p.name},
        {"connected", p.connected},
        {"keepChoice", p.keepChoice},
        {"message", p.message},
        {"title", p.title.empty() ? json::Value() : json::Value(p.title)},
        {"actionWord", p.actionWord},
        {"gateTitle", p.gateTitle},
        {"deleteSummary", p.deleteSummary},
        {"keepSummary", p.keepChoice ? json::Value(p.keepSummary) : json::Value()},
    };
}

// Accounts are always listed, even at zero; transactions and holdings only when non-zero. 2
// accounts, 5 transactions and no holdings give "2 accounts, 5 transactions".
std::string manualAccountsList(const ledger::DeletionSummary& s) {
    return joined({countOf(s.accounts, "account"), countIfAny(s.transactions, "transaction"), countIfAny(s.holdings, "holding")}, ", ");
}

// With no manual accounts, only a count of 0 and one line are returned. Otherwise the count is
// sent as a number, and the same list feeds both the confirmation message and the gate summary.
json::Value manualAccountsJson(const ledger::LedgerData& ledger) {
    const ledger::DeletionSummary s = ledger::manualAccountsSummary(ledger);
    if (s.accounts == 0) return json::Object{{"count", 0}, {"beside", "No manual accounts."}};
    const std::string list = manualAccountsList(s);
    return json::Object{
        {"count", static_cast<double>(s.accounts)},
        {"beside", countOf(s.accounts, "account") + (s.transactions ? " and " + countOf(s.transactions, "transaction") : "") +
                       ". Connected accounts are not touched."},
        {"confirmLabel", "Delete " + std::to_string(s.accounts)},
        {"confirmMessage", "This deletes " + list +
                               ", and the receipt images with them. Connected accounts and anything a bank feeds are "
                               "untouched. This cannot be undone."},
        {"gateSummary", list + " will be deleted, with their receipt images. This cannot be undone."},
    };
}

}  // namespace oxbel::views
