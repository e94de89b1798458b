/*
 * Tests for the line-written ledger fixture. Transaction members come out in stored order with
 * dashed columns left out. Record and deleted lines fill their collections, and unfilled
 * collections stay present but empty.
 */
#include "tests/core/support/ledger_lines.hpp"

#include <gtest/gtest.h>

namespace oxbel::testing {
namespace {

TEST(LedgerLines, TransactionMembersComeOutInStoredOrderAndDashesLeaveThemOut) {
    // The amount "12.50" is read as a number and written back as 12.5, after account and before
    // the JSON members.
    EXPECT_EQ(json::stringify(txLine(R"(t1 2025-01-02 sent 12.50 A {"upId": "u1"})")->data),
              R"({"id":"t1","date":"2025-01-02","type":"sent","account":"A","amount":12.5,"upId":"u1"})");
    // The quoted account keeps its space; the dashed date and amount are dropped.
    EXPECT_EQ(json::stringify(txLine(R"(g1 - expense - "Old Card")")->data),
              R"({"id":"g1","type":"expense","account":"Old Card"})");
    // Only the id and the account survive when the other three columns are dashes.
    EXPECT_EQ(json::stringify(txLine("t - - - a1")->data), R"({"id":"t","account":"a1"})");
}

TEST(LedgerLines, RecordAndDeletedLinesFillTheirCollections) {
    auto ledger = ledgerFrom(R"(
        record holdings h1 {"account": "A"}
        record pledges p1
        deleted transactions old)");
    ASSERT_EQ(items(ledger->holdings).size(), 1u);
    EXPECT_EQ(json::stringify(items(ledger->holdings)[0]->data), R"({"id":"h1","account":"A"})");
    ASSERT_EQ(items(ledger->pledges).size(), 1u);
    EXPECT_EQ(items(ledger->pledges)[0]->id, "p1");
    // Loans has no line but is still a present, empty collection.
    EXPECT_TRUE(items(ledger->loans).empty());
    ASSERT_EQ(ledger->deleted->size(), 1u);
    EXPECT_EQ((*ledger->deleted)[0].collection, "transactions");
    EXPECT_EQ((*ledger->deleted)[0].id, "old");
}

}  // namespace
}  // namespace oxbel::testing
