// Damaged documents: missing collections, settings that are not an object, records that are not
// objects. Every rule answers its documented neutral result and nothing throws.

#include <gtest/gtest.h>

#include "core/analysis/flow_summary.hpp"
#include "core/ledger/account_deletion.hpp"
#include "core/ledger/banks.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/defaults.hpp"
#include "core/ledger/references.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::ledger {
namespace {

// The settings are a string, not an object, and no collection exists. Each rule that returns a
// ledger is expected to hand back the very same pointer when there is nothing to change.
TEST(BadInput, AnEmptyDocumentWithNoCollectionsIsHandledEverywhere) {
    auto bare = std::make_shared<LedgerData>();
    bare->settings = json::Value("not an object");
    LedgerPtr ledger = bare;
    const char* now = "2025-03-10T00:00:00.000Z";
    EXPECT_EQ(deleteAccount(ledger, "a", now), ledger);
    EXPECT_EQ(removeGhostName(ledger, "Old", now), ledger);
    EXPECT_EQ(removeConnection(ledger, "c", now), ledger);
    EXPECT_EQ(normaliseAccountReferences(ledger), ledger);
    EXPECT_TRUE(bankGroups(*ledger).empty());
    EXPECT_TRUE(ghostNames(*ledger).empty());
    EXPECT_EQ(manualAccountsSummary(*ledger), DeletionSummary{});
    EXPECT_EQ(categoryList(ledger->settings).size(), 19u);
    EXPECT_EQ(profileList(ledger->settings).size(), 3u);
    EXPECT_EQ(planNameDeletion(*ledger, "x", true).toDelete.size(), 0u);
    EXPECT_EQ(removeBank(ledger, "bank:x"), ledger);

    // addBank still works here, creating the bank list with its one entry.
    LedgerPtr added = addBank(ledger, "bank:1", "Mine", "MY", "");
    EXPECT_EQ(banksOf(*added).size(), 1u);
    testing::CountingRandom random;
    // withDefaults fills the bare ledger, setting schemaVersion 5 and five accounts.
    LedgerPtr filled = withDefaults(ledger, 0, random);
    EXPECT_EQ(filled->settings["schemaVersion"].asNumber(), 5);
    EXPECT_EQ(items(filled->accounts).size(), 5u);
}

// The number and null among accounts, and the text and array among transactions, are read as empty
// records. They are neither dropped nor thrown on, and the wrongly typed apiConnections and
// customCategories are ignored.
TEST(BadInput, RecordsThatAreNotObjectsReadAsEmptyRecords) {
    LedgerPtr ledger = testing::ledgerOf(R"({
        "accounts": [7, null, {"id": "a", "name": "A"}],
        "transactions": ["text", [1], {"id": "t", "type": "expense", "account": "a", "amount": "NaN"}],
        "banks": [3, {"id": "bank:b", "name": "B", "short": "B"}],
        "apiConnections": "oops",
        "customCategories": {"name": "x"}
    })");
    EXPECT_EQ(bankGroups(*ledger).size(), 3u);  // B, then the implied groups of "?" and "A"
    // An amount held as the text "NaN" adds nothing to spent.
    EXPECT_EQ(analysis::flowSummary(items(ledger->transactions)).spent, 0);
    LedgerPtr next = deleteAccount(ledger, "a", "2025-03-10T00:00:00.000Z");
    // Only transaction t, which uses account a, is removed. The two non-object entries stay.
    EXPECT_EQ(items(next->transactions).size(), 2u);
    EXPECT_EQ(categoryList(ledger->settings).size(), 19u);
}

}  // namespace
}  // namespace oxbel::ledger
