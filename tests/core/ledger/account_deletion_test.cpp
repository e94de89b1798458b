/*
 * Pins how an account is deleted from a ledger. planAccountDeletion sorts the rows an account
 * touches into rows to delete, keep, detach or unlink, and surviving legs, and deleteAccount
 * applies that plan to a new ledger. It rewrites the survivors, records a tombstone for each
 * removed item and shares every untouched row with the input. With keeping set, hand-entered rows
 * move to "Unassigned" while bank-fed rows still go. removeGhostName, deleteManualAccounts and
 * removeConnection apply the same rules to a name with no account, to accounts without a
 * connection and to one connection.
 */
#include "core/ledger/account_deletion.hpp"

#include <gtest/gtest.h>

#include "core/ledger/accounts.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::ledger {
namespace {

using testing::ledgerFrom;

// The time stamped on new tombstones.
constexpr const char* kNow = "2025-03-10T01:02:03.456Z";

// Returns the row itself so tests can compare pointers: an equal pointer means the row was shared,
// not rebuilt. Returns null when no row has the id.
const Transaction* txById(const LedgerData& ledger, std::string_view id) {
    for (const TxPtr& tx : items(ledger.transactions))
        if (tx->id == id) return tx.get();
    return nullptr;
}

std::vector<std::string> ids(const std::vector<TxPtr>& txs) {
    std::vector<std::string> out;
    for (const TxPtr& tx : txs) out.emplace_back(tx->id);
    return out;
}

std::vector<std::string> tombstoneIds(const LedgerData& ledger) {
    std::vector<std::string> out;
    // Tombstones in stored order, as collection:id.
    for (const Tombstone& t : *ledger.deleted) out.push_back(t.collection + ":" + t.id);
    return out;
}

// del is the account deleted in most tests: t1 is a plain row, t2 a transfer out to sav, t3
// bank-fed, t4, t7 and t8 point into del from oth, t5 and t6 are a matched pair across the two, t9
// is unrelated, and "old" is an earlier tombstone.
LedgerPtr sampleLedger() {
    return ledgerFrom(R"(
        account del  {"name": "Old Everyday"}
        account sav  {"name": "Saver"}
        account oth  {"name": "Other"}
        account feed {"name": "Fed", "connectionId": "c1"}
        t1 - expense  5 del {"receipt": "receipt:t1.jpg"}
        t2 - transfer 40 del {"fromAccount": "del", "toAccount": "sav", "receipt": "receipt:t2.jpg", "deductible": true}
        t3 - expense  7 del {"upId": "u1", "receipt": "receipt:t3.jpg"}
        t4 - transfer 9 oth {"fromAccount": "oth", "toAccount": "del"}
        t5 - sent     20 del {"transferPairId": "tp_t5_t6", "transferPairMode": "matched"}
        t6 - income   20 oth {"transferPairId": "tp_t5_t6", "transferPairMode": "matched", "deductible": true}
        t7 - save     3 oth {"toAccount": "del"}
        t8 - invest   4 oth {"toAccount": "del"}
        t9 - expense  1 oth
        record holdings h1 {"account": "del"}
        record holdings h2 {"account": "oth"}
        deleted transactions old)");
}

TEST(AccountDeletion, PlanSortsEveryTouchedRow) {
    LedgerPtr ledger = sampleLedger();
    AccountPtr del = findAccount(items(ledger->accounts), "del");

    auto full = planAccountDeletion(*ledger, *del, false);
    EXPECT_FALSE(full.keeping);
    // Only t2 is also a surviving leg, its other end being sav; t4 and t8 lose their link to del,
    // and t6 is unlinked because its partner t5 goes.
    EXPECT_EQ(ids(full.toDelete), (std::vector<std::string>{"t1", "t2", "t3", "t5"}));
    EXPECT_TRUE(full.toKeep.empty());
    EXPECT_EQ(ids(full.toDetach), (std::vector<std::string>{"t4", "t8"}));  // not the save
    EXPECT_EQ(ids(full.toUnlink), (std::vector<std::string>{"t6"}));
    EXPECT_EQ(ids(full.survivingLegs), (std::vector<std::string>{"t2"}));
    ASSERT_EQ(full.holdings.size(), 1u);
    // t2 lives on as a received row and keeps its receipt, so its file is not listed.
    EXPECT_EQ(full.receipts, (std::vector<std::string>{"receipt:t1.jpg", "receipt:t3.jpg"}));

    // Keeping spares every row on del except the bank-fed t3, and since t5 stays, t6 keeps its
    // pair.
    auto keep = planAccountDeletion(*ledger, *del, true);
    EXPECT_TRUE(keep.keeping);
    EXPECT_EQ(ids(keep.toDelete), (std::vector<std::string>{"t3"}));  // the bank row goes anyway
    EXPECT_EQ(ids(keep.toKeep), (std::vector<std::string>{"t1", "t2", "t5"}));
    EXPECT_TRUE(keep.toUnlink.empty());

    AccountPtr feed = findAccount(items(ledger->accounts), "feed");
    EXPECT_FALSE(planAccountDeletion(*ledger, *feed, true).keeping);  // connected never keeps
}

TEST(AccountDeletion, UnpairedTransferIntoAnotherAccountSurvivesAsReceived) {
    LedgerPtr ledger = sampleLedger();
    LedgerPtr next = deleteAccount(ledger, "del", kNow);
    const Transaction* leg = txById(*next, "t2");
    ASSERT_NE(leg, nullptr);
    // The surviving leg becomes a plain received row on sav with its amount and receipt; its
    // transfer fields go and deductible is set to false.
    EXPECT_EQ(json::stringify(leg->data),
              R"({"id":"t2","type":"received","account":"sav","amount":40,"receipt":"receipt:t2.jpg","deductible":false})");
    // Tombstones for everything that went, none for the surviving leg, the old one kept.
    EXPECT_EQ(tombstoneIds(*next), (std::vector<std::string>{"transactions:old", "accounts:del",
                                                             "transactions:t1", "transactions:t3",
                                                             "transactions:t5", "holdings:h1"}));
    // The order is the earlier tombstone, the account, the rows in ledger order, then the holding,
    // so [1] is the account's.
    EXPECT_EQ((*next->deleted)[1].deletedAt, kNow);

    const Transaction* detached = txById(*next, "t4");
    // t4 becomes a sent row on oth, while t8 keeps its type and only loses the link.
    EXPECT_EQ(json::stringify(detached->data),
              R"({"id":"t4","type":"sent","account":"oth","amount":9,"deductible":false})");
    EXPECT_EQ(txById(*next, "t8")->type, "invest");
    EXPECT_EQ(txById(*next, "t8")->toAccount, "");
    // Losing its partner, t6 drops both pair fields and becomes received; each rewritten row shown
    // carries deductible false.
    EXPECT_EQ(json::stringify(txById(*next, "t6")->data),
              R"({"id":"t6","type":"received","account":"oth","amount":20,"deductible":false})");
    // Rows the deletion does not touch are the same objects.
    EXPECT_EQ(txById(*next, "t7"), txById(*ledger, "t7"));
    EXPECT_EQ(txById(*next, "t9"), txById(*ledger, "t9"));
    // The surviving leg is appended after the untouched rows rather than kept in place.
    EXPECT_EQ(items(next->transactions).back()->id, "t2");
    EXPECT_EQ(items(next->holdings).size(), 1u);
    EXPECT_EQ(items(ledger->transactions).size(), 9u);  // the input is untouched
}

TEST(AccountDeletion, KeepingFilesHandEnteredRowsUnderUnassigned) {
    LedgerPtr next = deleteAccount(sampleLedger(), "del", kNow, true);
    EXPECT_EQ(txById(*next, "t1")->account, "Unassigned");
    // Keeping puts "Unassigned" in place of del in account and fromAccount, while toAccount still
    // points at sav.
    EXPECT_EQ(txById(*next, "t2")->account, "Unassigned");
    EXPECT_EQ(txById(*next, "t2")->fromAccount, "Unassigned");
    EXPECT_EQ(txById(*next, "t2")->toAccount, "sav");
    EXPECT_EQ(txById(*next, "t5")->transferPairId, "tp_t5_t6");  // kept, still paired
    EXPECT_EQ(txById(*next, "t3"), nullptr);
}

TEST(AccountDeletion, UnknownTargetsChangeNothing) {
    LedgerPtr ledger = sampleLedger();
    // Each call with nothing to do returns the input pointer itself, so a no-op shows as the same
    // pointer; "Unassigned", an account's id and the empty name are not taken as ghost names.
    EXPECT_EQ(deleteAccount(ledger, "nope", kNow), ledger);
    EXPECT_EQ(removeGhostName(ledger, "Unassigned", kNow), ledger);
    EXPECT_EQ(removeGhostName(ledger, "del", kNow), ledger);
    EXPECT_EQ(removeGhostName(ledger, "", kNow), ledger);
    EXPECT_EQ(removeConnection(ledger, "c-none", kNow), ledger);
    LedgerPtr noIds = testing::ledgerOf(R"({"accounts":[{"name":"Blank"}],"transactions":[{"id":"x","type":"expense"}]})");
    auto blank = planAccountDeletion(*noIds, *items(noIds->accounts)[0], false);
    EXPECT_TRUE(blank.toDelete.empty());  // an empty id matches no row
}

TEST(AccountDeletion, GhostNamesAndManualAccounts) {
    LedgerPtr ledger = ledgerFrom(R"(
        account m1 {"name": "M"}
        account f1 {"name": "F", "connectionId": "c"}
        g1 - expense - "Old Card"
        g2 - expense - "Old Card" {"bankTxId": "b"}
        m  - expense - m1 {"receipt": "receipt:m.jpg"}
        f  - expense - f1
        record holdings h {"account": "m1"})");
    // g1 is hand-entered and moves to "Unassigned"; g2 carries a bankTxId and is removed even when
    // keeping.
    LedgerPtr ghost = removeGhostName(ledger, "Old Card", kNow, true);
    EXPECT_EQ(txById(*ghost, "g1")->account, "Unassigned");
    EXPECT_EQ(txById(*ghost, "g2"), nullptr);

    EXPECT_EQ(manualAccountsSummary(*ledger), (DeletionSummary{1, 1, 1, 1}));
    // Manual accounts are those without a connectionId: m1 and its row go, while f1 and its row f
    // stay.
    LedgerPtr manualGone = deleteManualAccounts(ledger, kNow);
    EXPECT_EQ(items(manualGone->accounts).size(), 1u);
    EXPECT_EQ(txById(*manualGone, "m"), nullptr);
    EXPECT_NE(txById(*manualGone, "f"), nullptr);
}

TEST(AccountDeletion, RemovingAConnectionTakesItsAccountsAndLabelledBankRows) {
    LedgerPtr ledger = ledgerFrom(R"(
        account a1 {"name": "Up", "connectionId": "c1"}
        account a2 {"name": "Keep"}
        settings {"apiConnections": [{"id": "c1", "label": "Up Bank", "type": "token"}, {"id": "c2", "label": "Other"}]}
        x1 - expense - a1 {"upId": "u1"}
        x2 - expense - a1
        x3 - expense - "Up Bank" {"upId": "u3", "receipt": "receipt:x3.jpg"}
        x4 - expense - "Up Bank"
        x5 - expense - a2
        record holdings h1 {"account": "Up Bank"})");
    // x3 goes because it carries upId under the connection's label, and x4 stays because it does
    // not; the holding filed under that label stays, and only c1 leaves the settings list.
    EXPECT_EQ(connectionRemovalSummary(*ledger, "c1"), (DeletionSummary{1, 3, 0, 1}));
    LedgerPtr next = removeConnection(ledger, "c1", kNow);
    std::vector<std::string> left;
    for (const TxPtr& tx : items(next->transactions)) left.emplace_back(tx->id);
    EXPECT_EQ(left, (std::vector<std::string>{"x4", "x5"}));
    EXPECT_EQ(txById(*next, "x4"), txById(*ledger, "x4"));  // hand-entered: left as it was
    EXPECT_EQ(items(next->holdings).size(), 1u);
    EXPECT_EQ(items(next->accounts).size(), 1u);
    EXPECT_EQ(json::stringify(next->settings["apiConnections"]), R"([{"id":"c2","label":"Other"}])");
}

}  // namespace
}  // namespace oxbel::ledger
