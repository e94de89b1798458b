/*
 * Checks the generator that benchmarks rely on. A plan made from {2000, 5} must give identical
 * ledger records and statement text each time it is built, and a plan from {2000, 6} must give
 * different records. Plan rows map by index onto ledger transactions with the same account, sign
 * and cents. Transfer legs pair up under ids built from both legs. The whole-plan statement holds
 * every row once, and its first line carries the balance of all rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/json/value.hpp"
#include "tools/generate_ledger/ledger_files.hpp"
#include "tools/generate_ledger/ledger_records.hpp"

namespace generator {
namespace {

// Serialises every transaction and then every account to JSON text, so two ledgers can be compared
// as plain string vectors, order included.
std::vector<std::string> recordTexts(const oxbel::ledger::LedgerData& ledger) {
    std::vector<std::string> texts;
    for (const auto& tx : *ledger.transactions) texts.push_back(oxbel::json::stringify(tx->data));
    for (const auto& account : *ledger.accounts) texts.push_back(oxbel::json::stringify(account->data));
    return texts;
}

// Benchmarks check their answers against figures read from a plan: a seed must give the same
// ledger every time, and another seed another ledger.
TEST(LedgerGenerator, ASeedGivesTheSameLedgerEveryTime) {
    const Plan plan = makePlan({2000, 5});
    // Both plans are built independently, so equality shows generation depends only on the plan's
    // inputs and not on shared state.
    EXPECT_EQ(recordTexts(*ledgerOf(plan)), recordTexts(*ledgerOf(makePlan({2000, 5}))));
    EXPECT_EQ(statementFile(plan, 0), statementFile(makePlan({2000, 5}), 0));
    EXPECT_NE(recordTexts(*ledgerOf(plan)), recordTexts(*ledgerOf(makePlan({2000, 6}))));
}

TEST(LedgerGenerator, EveryRowIsOneTransactionAndEveryTransferAMatchedPair) {
    const Plan plan = makePlan({2000, 5});
    const auto ledger = ledgerOf(plan);
    ASSERT_EQ(ledger->transactions->size(), 2000u);
    std::map<std::string_view, std::vector<const oxbel::ledger::Transaction*>> pairs;
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        const BankRow& row = plan.rows[i];
        const auto& tx = *(*ledger->transactions)[i];
        SCOPED_TRACE(row.description);
        // Ledger amounts hold the magnitude, so row.cents of -4520 must give 45.20. llround
        // absorbs floating error such as 45.2 * 100 landing just under 4520.
        EXPECT_EQ(std::llround(tx.amount * 100), row.cents < 0 ? -row.cents : row.cents);
        EXPECT_EQ(tx.account, accountId(row.account));
        // The ledger carries direction in the type: "expense" or "sent" exactly when the bank row
        // is negative.
        EXPECT_EQ(tx.type == "expense" || tx.type == "sent", row.cents < 0);
        EXPECT_EQ(tx.transferPairId.empty(), row.transfer == kNoTransfer);
        if (!tx.transferPairId.empty()) pairs[tx.transferPairId].push_back(&tx);
    }
    EXPECT_FALSE(pairs.empty());
    for (const auto& [pairId, legs] : pairs) {
        SCOPED_TRACE(pairId);
        ASSERT_EQ(legs.size(), 2u);
        // Legs are collected in row order, so the id joins the earlier (sent) leg's id, then the
        // later (received) leg's.
        EXPECT_EQ(pairId, "tp_" + std::string(legs[0]->id) + "_" + std::string(legs[1]->id));
        EXPECT_EQ(legs[0]->type, "sent");
        EXPECT_EQ(legs[1]->type, "received");
        EXPECT_NE(legs[0]->account, legs[1]->account);
        EXPECT_EQ(legs[0]->amount, legs[1]->amount);
    }
}

// The single statement for timing one long import: every row of every account, once, with the
// running balance of them all (the first account's layout lists the newest row first).
TEST(LedgerGenerator, OneStatementHoldsEveryRowOfEveryAccount) {
    const Plan plan = makePlan({2000, 5});
    const std::string text = wholePlanStatement(plan);
    // A newline count equal to the row count means each row is one line and the layout writes no
    // header.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), plan.rows.size());
    std::int64_t total = 0;
    for (const BankRow& row : plan.rows) total += row.cents;
    // Rows are written newest first, so the first line ends with the final balance, the sum of all
    // rows. For example, a total of 12345 cents must end in "+123.45" in quotes.
    const std::string newest = text.substr(0, text.find("\r\n"));
    EXPECT_TRUE(newest.ends_with("\"" + std::string(total >= 0 ? "+" : "") + amountText(total) + "\""))
        << newest;
    EXPECT_EQ(text, wholePlanStatement(makePlan({2000, 5})));
}

}  // namespace
}  // namespace generator
