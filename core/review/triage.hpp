#pragma once
// The triage deck: rows waiting for an account or a profile, decided a card at a time and
// applied together.
//
// Invariants:
// - The deck changes nothing until it is applied, and applying is one change: the chosen values
//   and the accounts created in the deck (only those chosen for at least one card) land together,
//   so one undo takes the whole opening back.
// - A profile is suggested only on evidence: at least 3 rows of the same account with a real
//   profile, three quarters of them with one profile. The deck's own pending choices count as
//   evidence, so filing three cards of an account suggests that profile for the fourth.
// - Only rows still "Unassigned" change: an account choice fills `account` and `fromAccount`
//   where each is "Unassigned"; a choice of "Unassigned" or "" changes nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/result.hpp"
#include "core/ledger/records.hpp"
#include "core/review/deck_messages.hpp"

namespace oxbel::review {

enum class TriageKind { Account, Profile };

// Card id → the value chosen for it (skipped cards are not listed).
using TriageDecisions = std::unordered_map<std::string, std::string>;

// The rows the deck works through, in ledger order.
std::vector<ledger::TxPtr> triageQueue(TriageKind kind, const std::vector<ledger::TxPtr>& transactions);

// "bank:<bankAccountId>", else "name:<account trimmed, lower case>", else "" (no account).
std::string accountKey(const ledger::Transaction& tx);

struct ProfileSuggestion {
    std::string profile;
    std::size_t top = 0;
    std::size_t total = 0;
};

std::optional<ProfileSuggestion> suggestProfile(const std::vector<ledger::TxPtr>& transactions,
                                                const TriageDecisions& decisions, const ledger::Transaction& card);

// What follows the suggested profile in the hint: " · 3 of 4 on Everyday" (no " on …" without an
// account).
std::string suggestionDetail(const ProfileSuggestion& suggestion, const ledger::Transaction& card,
                           const std::vector<ledger::AccountPtr>& accounts);

struct TriageChoice {
    std::string value;  // an account id or a profile name
    std::string label;
    std::string color;
};

// Profiles (except "Unassigned"), or the manual accounts and those created in the deck, everyday
// ones first and investment ones after, by display name.
std::vector<TriageChoice> triageChoices(TriageKind kind, const ledger::LedgerData& ledger,
                                        const std::vector<ledger::AccountPtr>& created);

// A new account made in the deck, checked against the ledger's accounts and those made already:
// "Enter an account name." for a blank name, the import's messages otherwise.
Result<ledger::AccountPtr> deckAccount(std::string_view name, std::string_view id, const ledger::LedgerData& ledger,
                                       const std::vector<ledger::AccountPtr>& created);

struct TriageOutcome {
    ledger::LedgerPtr ledger;
    std::string toast;  // "3 transactions filed. Undo is available."
};

// The ledger with the decisions applied; none when nothing was decided.
std::optional<TriageOutcome> applyTriage(const ledger::LedgerPtr& ledger, TriageKind kind,
                                         const TriageDecisions& decisions,
                                         const std::vector<ledger::AccountPtr>& created);

// One opening of the deck: the queue drawn when it opened, the current card and the decisions.
// A skipped card holds no value (the skip marker), so a skip can never pass for a choice.
struct TriageDeck {
    TriageKind kind = TriageKind::Account;
    std::vector<ledger::TxPtr> queue;
    std::size_t index = 0;  // the queue's length when finished
    std::unordered_map<std::string, std::optional<std::string>> decisions;
    std::vector<ledger::AccountPtr> created;  // accounts made in this opening
};

TriageDeck openTriage(TriageKind kind, const ledger::LedgerData& ledger);
// Record the value (none: skip) for the current card and move to the next.
void decide(TriageDeck& deck, std::optional<std::string> value);
// Decides the current card for `value` when it is one of the deck's choices; refused with
// kNotAChoice, deciding nothing, otherwise.
Status decideChoice(TriageDeck& deck, const ledger::LedgerData& ledger, const std::string& value);
void back(TriageDeck& deck);
// Forget the current card's decision; the card stays current.
void undoThisOne(TriageDeck& deck);
// The decisions that chose something.
TriageDecisions chosen(const TriageDeck& deck);

struct TriageCardView {
    std::string id;
    std::string when;  // "3 Mar 2025 · Everyday"
    std::string description;
    std::string amount;  // "+$12.50" or "−$12.50"
    bool moneyIn = false;
    std::string category;
};

struct TriageView {
    std::string title;     // "File into accounts" or "Assign profiles"
    std::string position;  // "3 of 10", or "Nothing to assign"
    double progress = 0;   // position ÷ total
    std::string tally;     // "2 filed · 1 skipped"
    std::optional<TriageCardView> card;  // none once finished
    std::optional<std::string> suggested;     // the suggested choice's value
    std::string suggestionDetail;             // follows the suggested profile in the hint
    std::optional<std::string> decision;      // the current card's decision, when it has one
    std::vector<TriageChoice> choices;
    std::size_t decided = 0;
    bool canBack = false;
    std::string apply;  // "Apply 3", or "Apply" when nothing is decided
    std::string endTitle;
    std::string endBody;
};

TriageView triageView(const TriageDeck& deck, const ledger::LedgerData& ledger, std::string_view dateFormat);

}  // namespace oxbel::review
