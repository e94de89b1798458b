/*
 * Checks the per-class totals of flowSummary and the isSpending test those totals rest on, using
 * rows built from JSON by txOf.
 */
#include "core/analysis/flow_summary.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/support/fixtures.hpp"

namespace oxbel::analysis {
namespace {

using testing::txOf;

// Wraps each JSON row as a transaction and summarises them all.
FlowSummary summaryOf(std::initializer_list<const char*> rows) {
    std::vector<ledger::TxPtr> txs;
    for (const char* row : rows) txs.push_back(txOf(row));
    return flowSummary(txs);
}

TEST(FlowSummary, EmptyListIsZeroEverywhere) {
    FlowSummary s = summaryOf({});
    for (double v : {s.moneyIn, s.moneyOut, s.earnedIncome, s.received, s.sent, s.spent,
                     s.invested, s.saved, s.netCashFlow})
        EXPECT_EQ(v, 0);
}

TEST(FlowSummary, SumsEachClassInWholeCents) {
    FlowSummary s = summaryOf({
        R"({"type":"income","category":"Income","amount":0.1})",
        R"({"type":"income","category":"Income","amount":0.2})",
        R"({"type":"income","category":"Transfer","amount":50})",
        R"({"type":"expense","category":"","amount":10.005})",
        R"({"type":"expense","category":"Savings","amount":20})",
        R"({"type":"expense","category":"Investments","amount":5})",
        R"({"type":"invest","amount":100})",
        R"({"type":"save","amount":30})",
        R"({"type":"sent","amount":7})",
        R"({"type":"received","amount":3})",
        R"({"type":"transfer","amount":1000})",
        R"({"type":"expense","amount":900,"transferPairId":"tp_a_b"})",
        R"({"type":"received","amount":900,"transferPairId":"tp_a_b"})",
        R"({"type":"expense","amount":"abc"})",
        R"({"type":"expense","amount":1e309})",
    });
    // 0.1 and 0.2 summed in cents give exactly 0.3. Received is the 50 of income filed under
    // Transfer plus the 3 received. The paired 900 legs, the transfer row and the two unusable
    // amounts count nowhere.
    EXPECT_EQ(s.earnedIncome, 0.3);
    EXPECT_EQ(s.received, 53);
    EXPECT_EQ(s.moneyIn, 53.3);
    EXPECT_EQ(s.spent, 10.01);  // 10.005 × 100 is 1000.5000000000001
    // Saved is the 20 filed under Savings plus the 30 save; invested is the 5 under Investments
    // plus the 100 invest.
    EXPECT_EQ(s.saved, 50);
    EXPECT_EQ(s.invested, 105);
    EXPECT_EQ(s.sent, 7);
    // Out is spent 10.01 + saved 50 + invested 105 + sent 7 = 172.01, and net is 53.3 − 172.01 =
    // −118.71.
    EXPECT_EQ(s.moneyOut, 172.01);
    EXPECT_EQ(s.netCashFlow, -118.71);
}

TEST(FlowSummary, SpendingExcludesMovementCategories) {
    struct Row { const char* json; bool spending; };
    const Row rows[] = {
        {R"({"type":"expense"})", true},
        {R"({"type":"expense","category":"Groceries"})", true},
        {R"({"type":"expense","category":"Savings"})", false},
        {R"({"type":"expense","category":"Income"})", false},
        {R"({"type":"expense","category":"Transfer"})", false},
        {R"({"type":"expense","transferPairId":"tp_x_y"})", false},
        {R"({"type":"sent"})", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        // Only expense rows outside Savings, Income and Transfer, and with no pair id, count as
        // spending; a sent row never does.
        EXPECT_EQ(isSpending(*txOf(row.json)), row.spending);
    }
}

}  // namespace
}  // namespace oxbel::analysis
