// The review decks' commands. An opening of a deck lives here between commands; the core moves
// it on and draws it, and every answer is the deck's view after the step.

#include <array>
#include <memory>

#include "api/command_helpers.hpp"
#include "api/ledger_session.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/review/category_deck.hpp"
#include "core/review/triage.hpp"
#include "core/views/category_deck.hpp"
#include "core/views/triage_deck.hpp"

namespace oxbel::api {

namespace {

// The decks' openings: at most one of each at a time.
struct Decks {
    // Set by triageOpen and cleared by triageApply; opening again replaces it.
    std::optional<review::TriageDeck> triage;
    std::optional<review::CategoryDeck> category;
    // True once the current category opening has pushed its undo step; categoryOpen clears it.
    bool categoryUndoPushed = false;
};

// Drawn against the live ledger each time, so cards reflect changes made since the deck opened.
Reply triageReply(LedgerSession& services, const review::TriageDeck& deck) {
    return views::triageJson(review::triageView(deck, *services.owner.state(), userDateFormat(services.preferences)));
}

Reply categoryReply(LedgerSession& services, const review::CategoryDeck& deck) {
    return views::categoryDeckJson(review::categoryView(deck, *services.owner.state(), userDateFormat(services.preferences)));
}

// {kind: "account" | "profile"}
Reply triageOpen(LedgerSession& services, Decks& decks, const json::Value& args) {
    auto kind = textArg(args, "kind");
    if (!kind) return Reply::failure(kind.error());
    // Any other kind is refused before the ledger is loaded.
    if (*kind != "account" && *kind != "profile") return Reply::failure("argument kind must be account or profile");
    auto state = loadedLedger(services.owner);
    if (!state) return Reply::failure(state.error());
    // Replaces any open triage deck; its decisions are dropped without being applied.
    decks.triage = review::openTriage(*kind == "account" ? review::TriageKind::Account : review::TriageKind::Profile,
                                      **state);
    return triageReply(services, *decks.triage);
}

// {action: "choose" (with value) | "skip" | "back" | "undo"}
Reply triageAct(LedgerSession& services, Decks& decks, const json::Value& args) {
    if (!decks.triage) return Reply::failure(std::string(review::kDeckNotOpen));
    auto action = textArg(args, "action");
    if (!action) return Reply::failure(action.error());
    review::TriageDeck& deck = *decks.triage;
    if (*action == "choose") {
        auto value = textArg(args, "value");
        if (!value) return Reply::failure(value.error());
        // A choice the core rejects leaves the deck as it was and reports the core's error.
        if (Status decided = review::decideChoice(deck, *services.owner.state(), *value); !decided)
            return Reply::failure(decided.error());
    } else if (*action == "skip") {
        // Records an empty decision for the current card.
        review::decide(deck, std::nullopt);
    } else if (*action == "back") {
        review::back(deck);
    } else if (*action == "undo") {
        review::undoThisOne(deck);
    } else {
        // An unknown action changes nothing in the deck.
        return Reply::failure("unknown action: " + *action);
    }
    return triageReply(services, deck);
}

// {name}: a new account, chosen for the current card at once.
Reply triageNewAccount(LedgerSession& services, Decks& decks, const json::Value& args) {
    // Only an account deck may create accounts; a profile deck gets the not-open error too.
    if (!decks.triage || decks.triage->kind != review::TriageKind::Account) return Reply::failure(std::string(review::kDeckNotOpen));
    auto name = textArg(args, "name");
    if (!name) return Reply::failure(name.error());
    review::TriageDeck& deck = *decks.triage;
    // Built against the ledger and the accounts this opening already created; it lives only in
    // deck.created until triageApply.
    auto account = review::deckAccount(*name, services.newId(),
                                       *services.owner.state(), deck.created);
    if (!account) return Reply::failure(account.error());
    deck.created.push_back(*account);
    // Chosen for the current card at once, as if choose had been sent with its id.
    review::decide(deck, (*account)->id);
    return triageReply(services, deck);
}

// Applies the opening's decisions in one undoable step and closes it; answers the toast, or null
// when nothing was decided.
Reply triageApply(LedgerSession& services, Decks& decks, const json::Value&) {
    if (!decks.triage) return json::Value();
    // The deck is moved out and closed before applying, so the opening ends even when applyTriage
    // fails or nothing was decided.
    const review::TriageDeck deck = std::move(*decks.triage);
    decks.triage.reset();
    const ledger::LedgerPtr state = services.owner.state();
    auto outcome = review::applyTriage(state, deck.kind, review::chosen(deck), deck.created);
    if (!outcome) return json::Value();
    // Account decks record the file step, profile decks the assign step.
    const std::string_view step = deck.kind == review::TriageKind::Account ? owner::kFileStep : owner::kAssignStep;
    // The update ignores the ledger it is handed and installs the outcome computed from the state
    // read above.
    services.applyUndoable(std::string(step), [&](const ledger::LedgerPtr&) { return outcome->ledger; });
    return json::Value(outcome->toast);
}

Reply categoryOpen(LedgerSession& services, Decks& decks, const json::Value&) {
    auto state = loadedLedger(services.owner);
    if (!state) return Reply::failure(state.error());
    decks.category = review::openCategoryDeck(**state);
    // Each opening thus gets its own single undo step.
    decks.categoryUndoPushed = false;
    return categoryReply(services, *decks.category);
}

// One undo per opening: the first change remembers the transactions and merchantCategories.
void applyCategoryChange(LedgerSession& services, Decks& decks, const review::CategoryChange& change) {
    auto update = [&](const ledger::LedgerPtr& current) {
        // Copies the ledger data, replaces every transaction with the change's list, and rewrites
        // merchantCategories in settings only when the change carries it.
        auto next = std::make_shared<ledger::LedgerData>(*current);
        next->transactions = change.transactions;
        if (change.merchantCategories) next->settings = json::withMember(current->settings, "merchantCategories", *change.merchantCategories);
        return ledger::LedgerPtr(std::move(next));
    };
    // Later changes in the same opening are applied without undo, so one undo returns to before
    // the first choice.
    if (decks.categoryUndoPushed) {
        services.apply(update);
        return;
    }
    services.applyUndoable(std::string(owner::kCategoriseStep), update, {"merchantCategories"});
    decks.categoryUndoPushed = true;
}

// {action: "choose" (with category) | "skip" | "back" | "scope" (with justFirst)}
Reply categoryAct(LedgerSession& services, Decks& decks, const json::Value& args) {
    if (!decks.category) return Reply::failure(std::string(review::kDeckNotOpen));
    auto action = textArg(args, "action");
    if (!action) return Reply::failure(action.error());
    review::CategoryDeck& deck = *decks.category;
    if (*action == "choose") {
        auto category = textArg(args, "category");
        if (!category) return Reply::failure(category.error());
        auto change = review::chooseCategory(deck, *services.owner.state(), *category);
        // Any failed choice reports kNotAChoice, whatever the core's reason.
        if (!change) return Reply::failure(std::string(review::kNotAChoice));
        applyCategoryChange(services, decks, *change);
    } else if (*action == "skip") {
        review::skipCard(deck);
    } else if (*action == "back") {
        review::backCard(deck);
    } else if (*action == "scope") {
        auto justFirst = boolArg(args, "justFirst");
        if (!justFirst) return Reply::failure(justFirst.error());
        // Only the flag changes here; the reply shows the deck drawn with the new scope.
        deck.justFirst = *justFirst;
    } else {
        return Reply::failure("unknown action: " + *action);
    }
    return categoryReply(services, deck);
}

// Closes the opening; answers the closing toast, or null when nothing was categorised.
Reply categoryClose(LedgerSession& services, Decks& decks, const json::Value&) {
    if (!decks.category) return json::Value();
    // Drawn before the reset, because the closing toast comes from this view.
    const review::CategoryView view =
        review::categoryView(*decks.category, *services.owner.state(), userDateFormat(services.preferences));
    decks.category.reset();
    return view.closingToast.empty() ? json::Value() : json::Value(view.closingToast);
}

// All seven take the Decks state as their second argument.
constexpr std::array<std::pair<std::string_view, SessionCommand<Decks>>, 7> kCommands{{
    {"triage_open", triageOpen},
    {"triage_act", triageAct},
    {"triage_new_account", triageNewAccount},
    {"triage_apply", triageApply},
    {"category_deck_open", categoryOpen},
    {"category_deck_act", categoryAct},
    {"category_deck_close", categoryClose},
}};

}  // namespace

void addReviewCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
