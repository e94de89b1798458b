/*
 * Checks how a ledger document gets its starting content. newLedger builds a fresh document from a
 * clock value and an injected random source, with five starting accounts and the default settings.
 * withDefaults takes a loaded document and adds only the members it lacks, keeping the values it
 * already holds.
 */
#include "core/ledger/defaults.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/fixtures.hpp"

namespace oxbel::ledger {
namespace {

using testing::CountingRandom;
using testing::ledgerOf;

TEST(Defaults, NewLedgerHasTheStartingAccountsAndEveryDefault) {
    CountingRandom random;
    LedgerPtr ledger = newLedger(1700000000000, random);
    const auto& accounts = items(ledger->accounts);
    ASSERT_EQ(accounts.size(), 5u);
    EXPECT_EQ(accounts[1]->name, "Up Bank");
    EXPECT_EQ(accounts[1]->shortCode, "UPB");
    EXPECT_EQ(accounts[1]->color, "#ff7a64");
    EXPECT_EQ(accounts[4]->type, "investment");
    EXPECT_EQ(accounts[4]->color, "#22d3ee");
    EXPECT_EQ(accounts[2]->note, "");
    EXPECT_TRUE(accounts[2]->connectionId.empty());
    EXPECT_NE(accounts[0]->id, accounts[1]->id);
    // The account id begins with the clock value passed to newLedger, so it has the same prefix
    // that newId gives for that value.
    EXPECT_EQ(accounts[0]->id.substr(0, 11), "000loyw3v28");
    // The new document starts with its settings defaults in place; customProfiles stays null
    // rather than an empty list.
    EXPECT_EQ(ledger->settings["schemaVersion"].asNumber(), 5);
    EXPECT_EQ(ledger->settings["investGoalPct"].asNumber(), 25);
    EXPECT_TRUE(ledger->settings["customProfiles"].isNull());
    EXPECT_TRUE(ledger->settings["apiConnections"].isArray());
    EXPECT_TRUE(items(ledger->transactions).empty());
    EXPECT_TRUE(ledger->deleted->empty());
}

TEST(Defaults, LoadedLedgerKeepsWhatItHasAndGainsWhatItLacks) {
    CountingRandom random;
    LedgerPtr loaded = ledgerOf(R"({"accounts": [], "investGoalPct": 40, "extra": {"k": 1}})");
    LedgerPtr filled = withDefaults(loaded, 0, random);
    EXPECT_TRUE(items(filled->accounts).empty());  // an empty list is the user's choice
    EXPECT_EQ(filled->settings["investGoalPct"].asNumber(), 40);
    // Stored settings keep their order and the defaults are appended after them. Comparing only
    // the first 38 characters pins that order without depending on the full list of defaults.
    EXPECT_EQ(json::stringify(filled->settings).substr(0, 38), R"({"investGoalPct":40,"extra":{"k":1},"s)");
    EXPECT_TRUE(filled->transactions && filled->loans && filled->pledges && filled->deleted);
    // Once nothing is missing, withDefaults hands back the very same pointer instead of a copy.
    EXPECT_EQ(withDefaults(filled, 0, random), filled);

    LedgerPtr noAccounts = ledgerOf(R"({"transactions": []})");
    // The starting accounts are added only when the accounts member is absent, not when it holds
    // an empty list.
    EXPECT_EQ(items(withDefaults(noAccounts, 0, random)->accounts).size(), 5u);
}

}  // namespace
}  // namespace oxbel::ledger
