/*
 * Builds the categorising deck from the merchant groups, files rows as the user picks categories,
 * and renders the deck's state for display. openCategoryDeck makes one card per group and puts
 * every row id in `left`. chooseCategory files ids from the front of `left`, records the category
 * on the card and moves on once the card is empty; skipCard and backCard only move the index.
 * categoryView reads the deck without changing it, describing the card at `index` and the end
 * screen. The deck holds no ledger: each call takes the current ledger, and the caller applies the
 * returned CategoryChange.
 */
#include "core/review/category_deck.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/categorise/decisions.hpp"
#include "core/dates/date_format.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::review {

namespace {

// The number of rows listed per card; any further rows are counted in `more`.
constexpr std::size_t kRowsShown = 3;
constexpr std::string_view kIncome = "Income";

std::string countText(std::size_t n) { return money::formatCount(static_cast<double>(n)); }

std::string transactions(std::size_t n) { return countText(n) + (n == 1 ? " transaction" : " transactions"); }

// Maps a suggestion's `from` tag to the phrase shown after it; any tag other than "guess" or
// "remembered" reads "from its name".
std::string_view fromText(std::string_view from) {
    if (from == "guess") return "guessed earlier";
    if (from == "remembered") return "what Oxbel remembered for it";
    return "from its name";
}

// True only for a name in categoryChoices, so "Income" and unknown names are never a choice; the
// list is rebuilt on each call.
bool isChoice(const json::Value& settings, std::string_view category) {
    const auto choices = categoryChoices(settings);
    return std::any_of(choices.begin(), choices.end(), [&](const CategoryChoice& c) { return c.name == category; });
}

// Keeps the card's rows whose ids are in `ids`, in the group's row order rather than the order of
// `ids`.
std::vector<ledger::TxPtr> rowsWithIds(const CategoryCard& card, const std::vector<std::string>& ids) {
    const std::unordered_set<std::string_view> wanted(ids.begin(), ids.end());
    std::vector<ledger::TxPtr> rows;
    for (const ledger::TxPtr& tx : card.group.rows)
        if (wanted.count(tx->id)) rows.push_back(tx);
    return rows;
}

// Counts cards with at least one row filed, that is, with fewer ids left than rows; this gives the
// "merchants sorted" number on the end screen.
std::size_t sortedMerchants(const CategoryDeck& deck) {
    return static_cast<std::size_t>(std::count_if(deck.cards.begin(), deck.cards.end(), [](const CategoryCard& c) {
        return c.left.size() < c.group.rows.size();
    }));
}

// Every move resets the scope to all rows, so "Just the first" never carries over to another card.
void moveTo(CategoryDeck& deck, std::size_t index) {
    deck.index = index;
    deck.justFirst = false;
}

void describeCard(CategoryView& view, const CategoryCard& card, const ledger::LedgerData& ledger,
                  std::string_view dateFormat) {
    // A card with rows left shows only those rows and their total; an emptied card shows all its
    // rows and the category last chosen.
    const bool open = !card.left.empty();
    const std::vector<ledger::TxPtr> rows = open ? rowsWithIds(card, card.left) : card.group.rows;
    view.name = card.group.name;
    if (open) {
        std::int64_t cents = 0;
        // Sums whole cents rather than doubles and divides by 100 once, so many small amounts do
        // not drift.
        for (const ledger::TxPtr& tx : rows) cents = money::addCents(cents, money::toCents(tx->amount));
        view.summary = transactions(rows.size()) + " · $" + money::formatMoney(static_cast<double>(cents) / 100);
        // The "All n" label appears only for two or more rows, matching chooseCategory, where a
        // single row left is the whole card.
        if (rows.size() > 1) view.scopeAll = "All " + countText(rows.size());
    } else {
        view.summary = transactions(rows.size()) + ", filed under " + card.chosen.value_or("");
    }
    const auto& accounts = ledger::items(ledger.accounts);
    for (std::size_t i = 0; i < rows.size() && i < kRowsShown; ++i) {
        const ledger::Transaction& tx = *rows[i];
        CategoryRowView row{dates::formatDate(tx.date, dateFormat), "−$" + money::formatMoney(tx.amount),
                            std::string(tx.description == card.group.name ? "" : tx.description)};
        if (!tx.account.empty()) row.when += " · " + ledger::displayName(accounts, tx.account);
        view.rows.push_back(std::move(row));
    }
    // Five rows left gives three listed and "and 2 more".
    if (rows.size() > kRowsShown) view.more = "and " + countText(rows.size() - kRowsShown) + " more";
    // A suggestion is shown only while its category is still a choice, so one naming a removed
    // category or "Income" is dropped.
    if (card.group.suggestion && isChoice(ledger.settings, card.group.suggestion->category)) {
        view.suggestion = card.group.suggestion->category;
        view.suggestionFrom = fromText(card.group.suggestion->from);
    }
}

}  // namespace

std::vector<CategoryChoice> categoryChoices(const json::Value& settings) {
    std::vector<CategoryChoice> choices;
    for (const ledger::Category& c : ledger::categoryList(settings))
        if (c.name != kIncome) choices.push_back({c.name, c.emoji});
    return choices;
}

// One card per merchant group, grouped from the transactions, the merchant settings, the
// remembered decisions and the category names; every row id starts in `left`, so each card begins
// open.
CategoryDeck openCategoryDeck(const ledger::LedgerData& ledger) {
    CategoryDeck deck;
    for (categorise::MerchantGroup& group :
         categorise::merchantGroups(ledger::items(ledger.transactions), ledger.settings["merchants"],
                                    categorise::MerchantDecisions(ledger.settings["merchantCategories"]),
                                    categorise::categoryNamesOf(ledger.settings))) {
        CategoryCard card{std::move(group), {}, std::nullopt};
        for (const ledger::TxPtr& tx : card.group.rows) card.left.emplace_back(tx->id);
        deck.cards.push_back(std::move(card));
    }
    return deck;
}

std::optional<CategoryChange> chooseCategory(CategoryDeck& deck, const ledger::LedgerData& ledger,
                                             std::string_view category) {
    // Past the end of the deck, or for a name outside categoryChoices, nothing changes and no
    // change is returned.
    if (deck.index >= deck.cards.size() || !isChoice(ledger.settings, category)) return std::nullopt;
    CategoryCard& card = deck.cards[deck.index];
    const bool open = !card.left.empty();
    // The scope switch shows only while more than one row is left; a last row is the whole card.
    const bool justFirst = open && deck.justFirst && card.left.size() > 1;
    // Rows to file: all of an emptied card's rows (choosing again refiles them), only the first id
    // left under "Just the first", otherwise every id left.
    std::vector<std::string> ids;
    if (!open) for (const ledger::TxPtr& tx : card.group.rows) ids.emplace_back(tx->id);
    else if (justFirst) ids.push_back(card.left.front());
    else ids = card.left;
    CategoryChange change{
        categorise::applyDecision(ledger.transactions, std::unordered_set<std::string>(ids.begin(), ids.end()), category),
        std::nullopt};
    // The merchant is remembered under the group's key for every choice except "Just the first",
    // including a repeat choice on an emptied card.
    if (!justFirst)
        change.merchantCategories =
            categorise::rememberDecision(ledger.settings["merchantCategories"], card.group.key, category);
    // Only open cards add to the tally; ids were taken from the front of `left`, so erasing
    // ids.size() from its start removes exactly the filed ones.
    if (open) {
        deck.categorised += ids.size();
        card.left.erase(card.left.begin(), card.left.begin() + static_cast<std::ptrdiff_t>(ids.size()));
    }
    card.chosen = std::string(category);
    // After "Just the first" with three ids left, two remain and the same card stays current; an
    // emptied card always moves on.
    if (card.left.empty()) moveTo(deck, deck.index + 1);
    return change;
}

void skipCard(CategoryDeck& deck) {
    if (deck.index < deck.cards.size()) moveTo(deck, deck.index + 1);
}

void backCard(CategoryDeck& deck) {
    // From the finished position, where index equals the card count, this returns to the last
    // card; min also guards an index beyond the end.
    if (deck.index > 0) moveTo(deck, std::min(deck.index, deck.cards.size()) - 1);
}

CategoryView categoryView(const CategoryDeck& deck, const ledger::LedgerData& ledger, std::string_view dateFormat) {
    const std::size_t n = deck.cards.size();
    CategoryView view;
    view.hasCards = n > 0;
    // Position is 1-based and capped at n: with 5 cards, index 1 reads "2 of 5 merchants" and the
    // finished index 5 still reads "5 of 5".
    view.position = n == 0 ? "Nothing to categorise"
                           : countText(std::min(deck.index + 1, n)) + " of " + countText(n) +
                                 (n == 1 ? " merchant" : " merchants");
    // Progress counts cards passed: index 1 of 4 gives 0.25, and only the finished deck gives 1.
    view.progress = n == 0 ? 0 : static_cast<double>(std::min(deck.index, n)) / static_cast<double>(n);
    if (deck.categorised > 0) view.tally = transactions(deck.categorised) + " categorised";
    view.finished = deck.index >= n;
    view.justFirst = deck.justFirst;
    view.canBack = deck.index > 0;
    view.choices = categoryChoices(ledger.settings);
    if (!view.finished) describeCard(view, deck.cards[deck.index], ledger, dateFormat);
    const std::size_t sorted = sortedMerchants(deck);
    view.endMark = deck.categorised > 0 ? "✓" : "—";
    // The end title depends on whether there were no cards, some rows were filed, or the deck was
    // opened without filing anything.
    if (n == 0) view.endTitle = "Every transaction has a category";
    else if (deck.categorised > 0) view.endTitle = countText(sorted) + (sorted == 1 ? " merchant" : " merchants") + " sorted";
    else view.endTitle = "Nothing categorised yet";
    if (deck.categorised > 0)
        view.endBody = "Merchants you applied to all will be categorised the same way when their next transactions "
                       "arrive. One undo puts this session back.";
    else if (n > 0) view.endBody = "Go back through the deck, or close and nothing changes.";
    else view.endBody = "New spending will be asked about here, a merchant at a time.";
    if (deck.categorised > 0) view.closingToast = transactions(deck.categorised) + " categorised. Undo is available.";
    return view;
}

}  // namespace oxbel::review
