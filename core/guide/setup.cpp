/*
 * Turns the first-run answers into a ledger. Each card is checked against the accounts that stay
 * and against the named cards before it, and each named card becomes an account record.
 * `finishSetup` runs the same checks as `cardProblems`, so the step the user sees and the write
 * refuse the same cards. It then drops unused starting accounts, puts in the kept and new
 * accounts, and stores the chosen profiles. Unnamed cards skip every check except the
 * starting-balance one, where a balance is then optional.
 */
#include "core/guide/setup.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "core/ledger/account_kinds.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/references.hpp"
#include "core/ledger/starting_balance.hpp"
#include "core/text/text.hpp"

namespace oxbel::guide {

using ledger::AccountPtr;
using ledger::LedgerPtr;

namespace {

// Only Personal is marked `always`, so it is written whatever was chosen. This order is both the
// order offered and the order stored.
const std::array<ProfileChoice, 4> kChoices{{
    {{"Personal", "#60a5fa", "salary"}, "Your own money", true},
    {{"Contractor", "#fbbf24", "business"}, "ABN work you invoice for"},
    {{"Employee", "#34d399", "salary"}, "A second job, or a second employer"},
    {{"Business", "#f472b6", "business"}, "A company or trust, kept separate"},
}};

// The first `count` characters of UTF-8 text.
std::string firstCharacters(std::string_view s, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < s.size(); ++end) {
        // A byte starts a character unless it is a UTF-8 continuation byte, one whose top bits are
        // 10.
        const bool starts = (static_cast<unsigned char>(s[end]) & 0xC0) != 0x80;
        // The loop stops on the first byte of character count + 1, so a multi-byte character is
        // never split. For example, "ÅBCDEFG" with count 5 stops at byte 6 and gives "ÅBCDE".
        // Shorter text is returned whole, and a count of 0 gives "".
        if (starts && seen++ == count) break;
    }
    return std::string(s.substr(0, end));
}

std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string nameClash(std::string_view name) {
    return "There is already an account called \"" + std::string(name) +
           "\", and it stays. Give this one another name, or remove it.";
}

std::string cardProblem(const SetupCard& card, std::string_view name, std::span<const AccountPtr> kept,
                        std::span<const std::string> earlierNames, std::string_view today) {
    if (!name.empty()) {
        for (const AccountPtr& a : kept)
            if (text::sameName(a->name, name)) return nameClash(a->name);
        for (const std::string& earlier : earlierNames)
            if (text::sameName(earlier, name)) return nameClash(earlier);
        if (auto problem = ledger::validateAccountName(name, {})) return *problem;
    }
    // An unnamed card still has its balance read, but a balance is required only when the card has
    // a name. The read's error becomes the card's message.
    return ledger::readStartingBalance(card.balance, card.balanceDate, today, !name.empty()).error;
}

AccountPtr accountOfCard(const SetupCard& card, std::string_view id, std::string_view today) {
    const std::string name(text::trim(card.name));
    const ledger::AccountKindInfo& kind = ledger::kindInfo(ledger::kindFromValue(card.kind));
    const ledger::StartingBalance start =
        ledger::readStartingBalance(card.balance, card.balanceDate, today, true).value.value_or(ledger::StartingBalance{});
    AccountPtr account = ledger::newAccount(id, name, {});
    account = ledger::with(account, "short", cardBubble(card.bubble, name));
    account = ledger::with(account, "color", card.color);
    account = ledger::with(account, "type", kind.storedType);
    // An empty stored kind is written as a null value rather than an empty string, and so is an
    // empty balance date below.
    account = ledger::with(account, "kind", kind.storedKind.empty() ? json::Value() : json::Value(kind.storedKind));
    account = ledger::with(account, "balance", start.balance);
    return ledger::with(account, "balanceDate", start.balanceDate.empty() ? json::Value() : json::Value(start.balanceDate));
}

json::Value chosenProfiles(std::span<const std::string> names) {
    json::Array list;
    for (const ProfileChoice& c : kChoices)
        if (c.always || std::ranges::find(names, c.profile.name) != names.end())
            list.push_back(json::Object{{"name", c.profile.name}, {"color", c.profile.color}, {"taxType", c.profile.taxType}});
    return json::Value(std::move(list));
}

}  // namespace

std::span<const ProfileChoice> profileChoices() { return kChoices; }

std::string cardBubble(std::string_view typed, std::string_view name) {
    std::string bubble = firstCharacters(upperAscii(text::withoutBlanks(typed)), 5);
    if (!bubble.empty()) return bubble;
    bubble = suggestedBubble(name);
    return bubble.empty() ? "ACC" : bubble;
}

std::string suggestedBubble(std::string_view name) { return ledger::shortCodeOfName(name, "").substr(0, 4); }

bool shouldOffer(const std::optional<std::string>& onboarded, const ledger::LedgerData& ledger) {
    // An absent setting differs from "1", so a device that has never stored it is offered the
    // set-up while the ledger has no transactions.
    return onboarded != "1" && ledger::items(ledger.transactions).empty();
}

std::vector<std::string> cardProblems(const ledger::LedgerData& ledger, std::span<const SetupCard> cards,
                                      std::string_view today) {
    const std::vector<AccountPtr> kept = ledger::accountsInUse(ledger);
    std::vector<std::string> names;
    std::vector<std::string> problems;
    for (const SetupCard& card : cards) {
        const std::string name(text::trim(card.name));
        problems.push_back(cardProblem(card, name, kept, names, today));
        // Only named cards join `names`. When two cards share a name, the first passes and the
        // second is refused.
        if (!name.empty()) names.push_back(name);
    }
    return problems;
}

bool accountsComplete(std::span<const SetupCard> cards, std::span<const std::string> problems) {
    const bool named = std::ranges::any_of(cards, [](const SetupCard& c) { return !text::trim(c.name).empty(); });
    // When every card is unnamed, the step fails even though no card has a problem.
    return named && std::ranges::all_of(problems, [](const std::string& p) { return p.empty(); });
}

Result<LedgerPtr> finishSetup(const LedgerPtr& ledger, const SetupAnswers& answers, std::string_view today,
                              const std::function<std::string()>& newId, std::string_view now) {
    const std::vector<std::string> problems = cardProblems(*ledger, answers.cards, today);
    for (const std::string& p : problems)
        if (!p.empty()) return Result<LedgerPtr>::failure(p);
    // Every problem is empty by this point, so this fails only when no card has a name.
    if (!accountsComplete(answers.cards, problems)) return Result<LedgerPtr>::failure("Enter an account name.");
    std::vector<AccountPtr> proposals;
    for (const SetupCard& card : answers.cards)
        if (!text::trim(card.name).empty()) proposals.push_back(accountOfCard(card, newId(), today));
    const std::vector<AccountPtr> accounts = ledger::accountsWorthKeeping(*ledger, proposals);
    std::unordered_set<std::string_view> staying;
    // The views point into `accounts`, which outlives the set.
    for (const AccountPtr& a : accounts) staying.insert(a->id);
    ledger::IdSet unused;
    for (const AccountPtr& a : ledger::items(ledger->accounts))
        if (!staying.contains(a->id)) unused.insert(a->id);
    // Every existing account that `accountsWorthKeeping` left out is deleted at `now` first. The
    // accounts collection is then replaced wholesale by the kept accounts plus the new cards.
    LedgerPtr next = ledger::deleteAccounts(ledger, unused, now);
    next = ledger::withCollection(next, &ledger::LedgerData::accounts, ledger::makeCollection(accounts));
    return ledger::withSetting(next, "customProfiles", chosenProfiles(answers.profiles));
}

}  // namespace oxbel::guide
