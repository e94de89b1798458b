/*
 * Tests merchantGroups, which gathers expense rows by merchant key and gives each group a display
 * name, a total in cents, its rows newest first and an optional suggested category. The tests pin
 * where a suggestion comes from: a guess from the rows' own categories is tried before a
 * remembered decision, which is tried before the rule table. They also cover how a candidate
 * outside the allowed categories is passed over. Group names come from aliases, remembered names,
 * rule names or the most frequent description, and the tests fix the order in which groups are
 * returned.
 */
#include "core/categorise/merchant_groups.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/fixtures.hpp"

namespace oxbel::categorise {
namespace {

using testing::jsonOf;
using testing::txOf;

// Builds an auto-categorised expense from JSON text. The amount goes through json::numberToString
// so a value such as 30.05 is written as a JSON number. The other arguments are pasted in
// unescaped, so they must not contain quotes.
ledger::TxPtr expense(const char* date, const char* description, const char* category, double amount) {
    return txOf(std::string(R"({"type":"expense","categorySource":"auto","date":")") + date +
                R"(","description":")" + description + R"(","category":")" + category +
                R"(","amount":)" + json::numberToString(amount) + "}");
}

TEST(MerchantGroups, BankCategoriesAreAGuessBeforeWhatTheUserTaught) {
    // The rows hold Groceries twice and Shopping once, so the guess is Groceries even though the
    // user taught Shopping for this key. The total is 10 + 20 + 30.05 = 60.05, which is 6005
    // cents.
    std::vector<ledger::TxPtr> rows = {
        expense("2024-05-01", "COLES 12", "Groceries", 10),
        expense("2024-05-03", "COLES 99", "Shopping", 20),
        expense("2024-05-02", "COLES", "Groceries", 30.05),
    };
    // The taught name is null, so the group name has to come from elsewhere.
    const MerchantDecisions taught(jsonOf(R"({"coles":{"category":"Shopping","name":null,"by":"user"}})"));
    auto groups = merchantGroups(rows, json::Value(), taught, CategoryNames({"Groceries", "Shopping"}));
    ASSERT_EQ(groups.size(), 1u);
    const MerchantGroup& g = groups[0];
    EXPECT_EQ(g.key, "coles");
    ASSERT_TRUE(g.suggestion.has_value());
    EXPECT_EQ(g.suggestion->category, "Groceries");
    EXPECT_EQ(g.suggestion->from, "guess");
    EXPECT_EQ(g.totalCents, 6005);
    EXPECT_EQ(g.name, "Coles");  // the rule's display name
    ASSERT_EQ(g.rows.size(), 3u);
    // Rows come back newest first, whatever order they were given in.
    EXPECT_EQ(g.rows[0]->date, "2024-05-03");
    EXPECT_EQ(g.rows[2]->date, "2024-05-01");
}

TEST(MerchantGroups, SuggestionFallsThroughToAdmissibleCandidates) {
    struct Row { const char* name; std::vector<std::string> categories; const char* taught; const char* category; const char* from; };
    const Row rows[] = {
        // A tie goes to the newest row's category.
        {"tie", {}, "{}", "Shopping", "guess"},
        // The guess is the most frequent category, not the most frequent admissible one.
        {"remembered whoever set it", {"Groceries", "Gifts"}, R"({"kmart":{"category":"Gifts","by":"bank"}})", "Gifts", "remembered"},
        {"rule in the user's spelling", {"shopping"}, R"({"kmart":{"category":"Toys","by":"user"}})", "shopping", "list"},
        {"nothing", {"Gifts"}, "{}", nullptr, nullptr},
    };
    // Both rows reduce to one merchant and hold one Groceries and one Shopping, so every case
    // starts from a tie that the newer Shopping row wins.
    std::vector<ledger::TxPtr> txs = {
        expense("2024-01-01", "KMART", "Groceries", 5),
        expense("2024-02-01", "KMART", "Shopping", 5),
    };
    // An empty category list still lets the guess through. A list holding only Gifts, with nothing
    // remembered, leaves no suggestion.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto groups = merchantGroups(txs, json::Value(), MerchantDecisions(jsonOf(row.taught)),
                                     CategoryNames(row.categories));
        ASSERT_EQ(groups.size(), 1u);
        // A null category marks a case where no suggestion is expected.
        if (row.category == nullptr) {
            EXPECT_FALSE(groups[0].suggestion.has_value());
            continue;
        }
        ASSERT_TRUE(groups[0].suggestion.has_value());
        EXPECT_EQ(groups[0].suggestion->category, row.category);
        EXPECT_EQ(groups[0].suggestion->from, row.from);
    }
}

TEST(MerchantGroups, NamesAndOrder) {
    std::vector<ledger::TxPtr> rows = {
        expense("2024-01-01", "ZED CAFE 1", "", 5),
        expense("2024-01-02", "Zed Cafe 2", "", 5),
        expense("2024-01-03", "Zed Cafe 2", "", 5),
        expense("2024-01-01", "Beta shop", "", 50),
        expense("2024-01-01", "alpha shop", "", 50),
        expense("2024-01-01", "KMART 1", "", 1),
        expense("2024-01-01", "MYER", "", 1),
    };
    // Aliases are looked up by merchant key. "zed cafe" is the key of all three Zed rows. The
    // KMART row's key drops the number, so the "kmart 1" alias is never used.
    const json::Value aliases = jsonOf(R"({"zed cafe":"Zed's", "kmart 1":"ignored: not the key"})");
    // A remembered decision with a name supplies the group's display name.
    const MerchantDecisions taught(jsonOf(R"({"myer":{"category":"Shopping","name":"Myer Sydney","by":"user"}})"));
    auto groups = merchantGroups(rows, aliases, taught, CategoryNames({"Shopping"}));
    std::vector<std::string> names;
    for (const auto& g : groups) names.push_back(g.name);
    // Most rows first, then the larger total, then locale order.
    EXPECT_EQ(names, (std::vector<std::string>{"Zed's", "alpha shop", "Beta shop", "Kmart", "Myer Sydney"}));
    // With no alias and no remembered name, the name is the description seen most often: two of
    // the three rows read "Zed Cafe 2".
    auto plain = merchantGroups({expense("2024-01-01", "ZED CAFE 1", "", 5), expense("2024-01-02", "Zed Cafe 2", "", 5),
                                 expense("2024-01-03", "Zed Cafe 2", "", 5)},
                                json::Value(), taught, CategoryNames({}));
    EXPECT_EQ(plain[0].name, "Zed Cafe 2");  // the most frequent description
}

}  // namespace
}  // namespace oxbel::categorise
