#pragma once
// The first-run set-up: whose money the ledger holds (profiles) and where it is (accounts),
// written into the empty ledger in one change.
//
// Invariants:
// - The set-up is offered only while the device has not finished or skipped it and the ledger
//   holds no transactions.
// - A card without a name is ignored; a named card must pass the account editor's starting-balance
//   check (balance required) and must not take the name of an account that stays, nor of an
//   earlier card: such a card is refused with a message under it, never dropped.
// - Finishing keeps every account in use (see ledger/references.hpp) and adds the cards after
//   them; the starting accounts nothing uses are deleted, with tombstones. Nothing is written
//   unless every card passes.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::guide {

inline constexpr std::string_view kOnboardedKey = "oxbel_onboarded";

struct ProfileChoice {
    ledger::Profile profile;
    std::string_view line;
    bool always = false;  // chosen whatever the user does
};

// Personal, Contractor, Employee and Business, in the order they are offered.
std::span<const ProfileChoice> profileChoices();

// An account card as typed.
struct SetupCard {
    std::string name;
    std::string bubble;
    std::string color;
    std::string kind;         // a kind value; anything else counts as debit
    std::string balance;
    std::string balanceDate;  // dd/mm/yyyy; "" for none
};

// The typed bubble upper-cased without blanks, its first five characters; else the name's letters
// and digits upper-cased, the first four; else "ACC".
std::string cardBubble(std::string_view typed, std::string_view name);
// What the bubble field suggests while empty: the bubble the name gives, "" when it gives none.
std::string suggestedBubble(std::string_view name);

bool shouldOffer(const std::optional<std::string>& onboarded, const ledger::LedgerData& ledger);

// The card's message, one per card in order; "" for a card that passes. `today` is YYYY-MM-DD.
std::vector<std::string> cardProblems(const ledger::LedgerData& ledger, std::span<const SetupCard> cards,
                                      std::string_view today);
// The accounts step may be left: a named card, and no card with a problem.
bool accountsComplete(std::span<const SetupCard> cards, std::span<const std::string> problems);

struct SetupAnswers {
    std::vector<std::string> profiles;  // the chosen profiles' names (Personal is added)
    std::vector<SetupCard> cards;
};

// The ledger the answers make, or the first card's message when a card does not pass.
// `newId` gives each new account its id; `now` is the ISO time of the deletions.
Result<ledger::LedgerPtr> finishSetup(const ledger::LedgerPtr& ledger, const SetupAnswers& answers,
                                      std::string_view today, const std::function<std::string()>& newId,
                                      std::string_view now);

}  // namespace oxbel::guide
