#pragma once
// The categorising deck: one card per merchant whose spending still waits for a category, worked
// through in the order of the merchant groups.
//
// Invariants:
// - The cards are drawn once per opening; categorising a row never reorders or drops a card, so
//   Back always finds the card the user saw.
// - Choosing for all of a card's rows remembers the merchant (its later rows are filed the same
//   way); "Just the first" files only the newest row still left and remembers nothing.
// - Rows filed here are settled ("merchant") and never come back to the deck.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/categorise/merchant_groups.hpp"
#include "core/ledger/records.hpp"
#include "core/review/deck_messages.hpp"

namespace oxbel::review {

struct CategoryCard {
    categorise::MerchantGroup group;
    std::vector<std::string> left;  // ids of rows not yet categorised, in row order
    std::optional<std::string> chosen;
};

struct CategoryDeck {
    std::vector<CategoryCard> cards;
    std::size_t index = 0;   // the number of cards when finished
    bool justFirst = false;  // the scope; back to all on every move
    std::size_t categorised = 0;
};

CategoryDeck openCategoryDeck(const ledger::LedgerData& ledger);

// What a choice changes: the transactions, and the new `merchantCategories` when it remembers.
struct CategoryChange {
    ledger::Collection<ledger::Transaction> transactions;
    std::optional<json::Value> merchantCategories;
};

// Files the current card's rows (see the invariants) and moves on when nothing is left; none when
// the deck is finished or the category is not a choice (kNotAChoice says so).
std::optional<CategoryChange> chooseCategory(CategoryDeck& deck, const ledger::LedgerData& ledger,
                                             std::string_view category);
void skipCard(CategoryDeck& deck);
void backCard(CategoryDeck& deck);

struct CategoryChoice {
    std::string name;
    std::string emoji;
};

// The user's categories except "Income".
std::vector<CategoryChoice> categoryChoices(const json::Value& settings);

struct CategoryRowView {
    std::string when;  // "3 Mar 2025 · Everyday"
    std::string amount;  // "−$12.50"
    std::string description;  // "" when it is the card's name
};

struct CategoryView {
    std::string position;  // "2 of 5 merchants", or "Nothing to categorise"
    double progress = 0;   // cards passed ÷ cards
    std::string tally;     // "3 transactions categorised", "" before any
    bool finished = false;
    bool hasCards = false;
    // The current card.
    std::string name;
    std::string summary;  // "3 transactions · $12.50" or "3 transactions, filed under Groceries"
    std::vector<CategoryRowView> rows;  // up to 3
    std::string more;                   // "and 4 more", "" when none
    std::optional<std::string> suggestion;
    std::string suggestionFrom;  // "guessed earlier", "what Oxbel remembered for it", "from its name"
    std::string scopeAll;        // "All 4", "" when the scope switch is not shown
    bool justFirst = false;
    bool canBack = false;
    std::vector<CategoryChoice> choices;
    // The end screen.
    std::string endMark;
    std::string endTitle;
    std::string endBody;
    std::string closingToast;  // "3 transactions categorised. Undo is available.", "" when none
};

CategoryView categoryView(const CategoryDeck& deck, const ledger::LedgerData& ledger, std::string_view dateFormat);

}  // namespace oxbel::review
