/*
 * Tests for the category deck, which deals one card per merchant group of auto-filed rows and lets
 * the user pick a category for each. chooseCategory returns a change that the caller applies to
 * the ledger, as applied does here, while the deck itself moves its card index. categoryView
 * renders the current card or the end screen from the deck and the latest ledger. The cases cover
 * filing just the newest row, going back to re-file a dealt card, and the end-screen wording.
 */
#include "core/review/category_deck.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::review {
namespace {

// Five coffees at one merchant, newest first once grouped, and one bakery row.
ledger::LedgerPtr cafeLedger() {
    return testing::ledgerFrom(R"(
        account A {"name": "Everyday"}
        c1 2025-03-01 expense 4.5 A {"description": "CAFE LUNA", "category": "Other", "categorySource": "auto"}
        c2 2025-03-02 expense 4.5 A {"description": "CAFE LUNA", "category": "Other", "categorySource": "auto"}
        c3 2025-03-03 expense 4.5 A {"description": "CAFE LUNA", "category": "Other", "categorySource": "auto"}
        c4 2025-03-04 expense 4.5 A {"description": "CAFE LUNA", "category": "Other", "categorySource": "auto"}
        c5 2025-03-05 expense 4.5 A {"description": "CAFE LUNA", "category": "Other", "categorySource": "auto"}
        b1 2025-03-05 expense 9   A {"description": "CRUMBS BAKERY", "category": "Other", "categorySource": "auto"})");
}

// The ledger with a choice's change applied, as the owner would.
ledger::LedgerPtr applied(const ledger::LedgerPtr& ledger, const CategoryChange& change) {
    // Copies the ledger so the earlier snapshot stays as it was. Only transactions are replaced,
    // plus the settings member when the change carries learned merchant categories.
    auto next = std::make_shared<ledger::LedgerData>(*ledger);
    next->transactions = change.transactions;
    if (change.merchantCategories)
        next->settings = json::withMember(ledger->settings, "merchantCategories", *change.merchantCategories);
    return next;
}

// Linear lookup by id; a missing id throws, so the test fails instead of reading a bad reference.
const ledger::Transaction& row(const ledger::LedgerPtr& ledger, std::string_view id) {
    for (const auto& tx : ledger::items(ledger->transactions))
        if (tx->id == id) return *tx;
    throw std::logic_error("no such row");
}

TEST(CategoryDeck, JustTheFirstFilesTheNewestRowOnlyAndRemembersNothing) {
    auto ledger = cafeLedger();
    CategoryDeck deck = openCategoryDeck(*ledger);
    // Two cards: one for the five CAFE LUNA rows and one for the bakery row.
    ASSERT_EQ(deck.cards.size(), 2u);
    // Five rows at 4.50 each give $22.50.
    EXPECT_EQ(categoryView(deck, *ledger, "iso").summary, "5 transactions · $22.50");
    // With justFirst set, only the card's newest row is filed, and no merchant category comes back
    // to remember.
    deck.justFirst = true;
    auto change = chooseCategory(deck, *ledger, "Groceries");
    ASSERT_TRUE(change);
    EXPECT_FALSE(change->merchantCategories);
    ledger = applied(ledger, *change);
    EXPECT_EQ(row(ledger, "c5").category, "Groceries");
    EXPECT_EQ(row(ledger, "c5").categorySource, "merchant");
    EXPECT_EQ(row(ledger, "c4").category, "Other");
    EXPECT_EQ(deck.index, 0u) << "four rows are left on the card";
    const CategoryView view = categoryView(deck, *ledger, "iso");
    // Four rows at 4.50 give $18.00, and "and 1 more" means three of the four rows are listed on
    // the card.
    EXPECT_EQ(view.summary, "4 transactions · $18.00");
    EXPECT_EQ(view.scopeAll, "All 4");
    EXPECT_EQ(view.more, "and 1 more");
    EXPECT_EQ(view.tally, "1 transaction categorised");
}

TEST(CategoryDeck, BackOnADealtCardRefilesAllItsRowsAndRemembersTheNewCategory) {
    auto ledger = cafeLedger();
    CategoryDeck deck = openCategoryDeck(*ledger);
    // Choosing on a whole card files all its rows and moves the deck on to the next card.
    ledger = applied(ledger, *chooseCategory(deck, *ledger, "Groceries"));
    EXPECT_EQ(deck.index, 1u);
    backCard(deck);
    // On a card already dealt, the summary names the category its rows were filed under instead of
    // their total.
    EXPECT_EQ(categoryView(deck, *ledger, "iso").summary, "5 transactions, filed under Groceries");
    auto change = chooseCategory(deck, *ledger, "Food & Drink");
    // Re-filing the whole card does return merchant categories, stored under the card's group key.
    ASSERT_TRUE(change && change->merchantCategories);
    ledger = applied(ledger, *change);
    for (const char* id : {"c1", "c2", "c3", "c4", "c5"}) EXPECT_EQ(row(ledger, id).category, "Food & Drink") << id;
    const json::Value& entry = ledger->settings["merchantCategories"][deck.cards[0].group.key];
    EXPECT_EQ(entry["category"].asString(), "Food & Drink");
    EXPECT_EQ(categoryView(deck, *ledger, "iso").tally, "5 transactions categorised") << "re-filing counts no row twice";
    // chooseCategory returns nothing for a category outside the offered choices.
    EXPECT_FALSE(chooseCategory(deck, *ledger, "Income")) << "Income is not a choice";
}

TEST(CategoryDeck, TheEndScreenSaysWhatWasDone) {
    auto ledger = cafeLedger();
    CategoryDeck deck = openCategoryDeck(*ledger);
    // Two skips pass both cards, so the deck is finished with nothing filed and no toast.
    skipCard(deck);
    skipCard(deck);
    CategoryView view = categoryView(deck, *ledger, "iso");
    EXPECT_TRUE(view.finished);
    EXPECT_EQ(view.endTitle, "Nothing categorised yet");
    EXPECT_EQ(view.closingToast, "");
    // Going back from the end returns to the bakery card, whose single row gives the "1
    // transaction" wording.
    backCard(deck);
    ledger = applied(ledger, *chooseCategory(deck, *ledger, "Groceries"));
    view = categoryView(deck, *ledger, "iso");
    EXPECT_EQ(view.endMark, "✓");
    EXPECT_EQ(view.endTitle, "1 merchant sorted");
    EXPECT_EQ(view.closingToast, "1 transaction categorised. Undo is available.");
    // An empty ledger deals no cards, so the deck opens finished with the all-categorised title.
    EXPECT_EQ(categoryView(openCategoryDeck(*testing::ledgerFrom("")), *ledger, "iso").endTitle,
              "Every transaction has a category");
}

}  // namespace
}  // namespace oxbel::review
