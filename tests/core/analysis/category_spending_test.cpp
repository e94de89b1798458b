/*
 * Checks that spendingByCategory totals only spending rows per category, in whole cents, and
 * returns them in locale order. Each row is built from a JSON object by txOf.
 */
#include "core/analysis/category_spending.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/support/fixtures.hpp"

namespace oxbel::analysis {
namespace {

using testing::txOf;

TEST(CategorySpending, SumsOnlySpendingPerCategoryInWholeCentsSortedByName) {
    std::vector<ledger::TxPtr> rows;
    for (const char* row : {
             R"({"type":"expense","category":"Travel","amount":0.1})",
             R"({"type":"expense","category":"Travel","amount":0.2})",
             R"({"type":"expense","category":"","amount":4.005})",
             R"({"type":"expense","amount":1})",
             R"({"type":"expense","category":"Éclairs","amount":3})",
             R"({"type":"expense","category":"groceries","amount":2})",
             // Not spending: a transfer leg, money set aside, money in, and a transfer row.
             R"({"type":"expense","category":"Travel","amount":900,"transferPairId":"tp_a_b"})",
             R"({"type":"expense","category":"Savings","amount":50})",
             R"({"type":"received","category":"Travel","amount":7})",
             R"({"type":"transfer","category":"Travel","amount":70})",
         })
        rows.push_back(txOf(row));

    // Travel's 0.1 and 0.2 make exactly 30 cents. Empty and missing categories both fall into
    // Uncategorised, where 4.005 counts as 401 cents and 1 as 100, giving 501; the four rows below
    // the note add nothing.
    const std::vector<CategorySpending> spending = spendingByCategory(rows);

    // Locale order: "Éclairs" before "groceries" and "Travel", whatever the case or accent.
    ASSERT_EQ(spending.size(), 4u);
    EXPECT_EQ(spending[0].category, "Éclairs");
    EXPECT_EQ(spending[0].cents, 300);
    EXPECT_EQ(spending[1].category, "groceries");
    EXPECT_EQ(spending[2].category, "Travel");
    EXPECT_EQ(spending[2].cents, 30);
    EXPECT_EQ(spending[3].category, "Uncategorised");
    EXPECT_EQ(spending[3].cents, 501);
}

TEST(CategorySpending, NoSpendingGivesNoRows) {
    const std::vector<ledger::TxPtr> rows{txOf(R"({"type":"income","category":"Income","amount":10})")};
    // A category with no spending rows gets no entry, and empty input gives an empty result.
    EXPECT_TRUE(spendingByCategory(rows).empty());
    EXPECT_TRUE(spendingByCategory({}).empty());
}

}  // namespace
}  // namespace oxbel::analysis
