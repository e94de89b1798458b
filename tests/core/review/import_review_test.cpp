/*
 * Tests for import review. mergeTwin folds a typed row into its bank twin. applyDecisions takes
 * the ledger, the pairs from findTwins, a decision per typed row id, a clock value and a random
 * source, and returns the new ledger with counts. reviewToast and unsureNotice turn those counts
 * into user text. Merged typed rows are removed with a tombstone and their receipts reported,
 * added rows are stamped with the given time and pass through learned merchant categories, and
 * automaticDecisions merges only High pairs.
 */
#include "core/review/import_review.hpp"

#include <gtest/gtest.h>

#include "core/ledger/document.hpp"
#include "tests/core/support/fixtures.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::review {
namespace {

using testing::ledgerFrom;
using testing::txLine;

// Fixed clock passed to applyDecisions, so the updatedAt of added rows can be compared exactly.
constexpr std::string_view kNow = "2025-03-12T09:00:00.000Z";

// Throws with the id so a missing row fails the test and names the row.
const ledger::Transaction& row(const ledger::LedgerPtr& ledger, std::string_view id) {
    const ledger::TxPtr tx = ledger::findTransaction(*ledger, id);
    if (!tx) throw std::logic_error("no row " + std::string(id));
    return *tx;
}

TEST(MergeTwin, TheBanksRowKeepsItsOwnFactsAndTakesWhatTheUserWrote) {
    const auto bank = txLine(R"(b1 2025-03-10 expense 45 A {"description": "CAFE LUNA", "upId": "u1",)"
                             R"( "category": "Other", "categorySource": "auto", "profile": "Personal", "notes": ""})");
    const auto typed = txLine(R"(m1 2025-03-09 expense 45 A {"description": "Coffee with Sam", "category": "Dining",)"
                              R"( "categorySource": "user", "profile": "Work", "notes": "client", "deductible": true,)"
                              R"( "receipt": "receipt:abc"})");
    // The bank row keeps its id, bank id, date and description. The typed row supplies the
    // category, its source, profile, notes, deductible flag and receipt, and mergedFrom records
    // the typed row's id.
    const ledger::TxPtr merged = mergeTwin(*bank, *typed);
    EXPECT_EQ(merged->id, "b1");
    EXPECT_EQ(merged->data["upId"].asString(), "u1");
    EXPECT_EQ(merged->date, "2025-03-10");
    EXPECT_EQ(merged->description, "CAFE LUNA");
    EXPECT_EQ(merged->category, "Dining");
    EXPECT_EQ(merged->categorySource, "user");
    EXPECT_EQ(merged->profile, "Work");
    EXPECT_EQ(merged->notes, "client");
    EXPECT_TRUE(merged->deductible);
    EXPECT_EQ(merged->receipt, "receipt:abc");
    EXPECT_EQ(merged->data["mergedFrom"].asString(), "m1");
}

TEST(MergeTwin, WhatCountsAsSomethingTheUserWrote) {
    struct Row {
        const char* name;
        const char* bank;
        const char* typed;
        const char* category;
        const char* categorySource;
        const char* profile;
        const char* type;
        bool deductible;
    };
    // Expected columns are the merged category, source, profile, type and deductible flag; an
    // empty expected category means neither row set one.
    const Row rows[] = {
        {"blank members leave the bank's", R"({"category": "Other", "categorySource": "auto", "profile": "Personal"})",
         R"({"category": "", "profile": "", "notes": null})", "Other", "auto", "Personal", "expense", false},
        {"an Unassigned profile is no profile", R"({"profile": "Personal"})", R"({"profile": "Unassigned"})", "", "",
         "Personal", "expense", false},
        {"no profile on either side is Unassigned", R"({})", R"({})", "", "", "Unassigned", "expense", false},
        {"a guessed category stays a guess", R"({"category": "Other"})", R"({"category": "Dining", "categorySource": "auto"})",
         "Dining", "auto", "Unassigned", "expense", false},
        {"a category without a source is the user's", R"({})", R"({"category": "Dining"})", "Dining", "user",
         "Unassigned", "expense", false},
        {"false is a value too", R"({"deductible": true})", R"({"deductible": false})", "", "", "Unassigned", "expense",
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both rows share date, amount and account, so each outcome rests on the JSON members
        // alone.
        const auto merged = mergeTwin(*txLine(std::string("b1 2025-03-10 expense 45 A ") + r.bank),
                                      *txLine(std::string("m1 2025-03-10 expense 45 A ") + r.typed));
        EXPECT_EQ(merged->category, r.category);
        EXPECT_EQ(merged->categorySource, r.categorySource);
        EXPECT_EQ(merged->profile, r.profile);
        EXPECT_EQ(merged->type, r.type);
        EXPECT_EQ(merged->deductible, r.deductible);
    }
}

TEST(MergeTwin, MoneyReceivedIsNeverDeductibleAndKeepsTheTypedRowsEmptyCategory) {
    const auto bank = txLine(R"(b1 2025-03-10 income 300 A {"category": "Salary", "deductible": true, "bankTxId": "t1"})");
    const auto typed = txLine(R"(m1 2025-03-10 income 300 A {"category": "Transfer", "profile": "Personal"})");
    // For both the received and the sent result, the bank's deductible true is dropped.
    const auto merged = mergeTwin(*bank, *typed);
    EXPECT_EQ(merged->type, "received") << "income filed under Transfer is money received";
    EXPECT_EQ(merged->category, "Transfer");
    EXPECT_FALSE(merged->deductible);

    // Unlike blank members in the table above, a sent row keeps its empty category over the bank's
    // Other, and its type comes from the typed row.
    const auto sentTyped = txLine(R"(m2 2025-03-10 sent 300 A {"category": ""})");
    const auto sentBank = txLine(R"(b2 2025-03-10 expense 300 A {"category": "Other", "deductible": true})");
    const auto sent = mergeTwin(*sentBank, *sentTyped);
    EXPECT_EQ(sent->type, "sent");
    EXPECT_EQ(sent->category, "");
    EXPECT_FALSE(sent->deductible);
}

// A typed transfer: 100 out of Everyday (its twin arrives from the bank) into Saver.
ledger::LedgerPtr transferLedger() {
    return ledgerFrom(R"(
        account A {"name": "Everyday"}
        account S {"name": "Saver"}
        out 2025-03-09 sent 100 A {"description": "To saver", "transferPairId": "tp_out_in", "transferPairMode": "manual", "receipt": "receipt:slip"}
        in 2025-03-09 received 100 S {"description": "From everyday", "transferPairId": "tp_out_in", "transferPairMode": "manual"}
        lone 2025-03-09 expense 12 A {"description": "Lunch", "receipt": "receipt:lunch"})");
}

TEST(ApplyDecisions, AMergedTransferLegKeepsItsPairOnTheBanksRow) {
    const auto ledger = transferLedger();
    const auto incoming = txLine(R"(b1 2025-03-09 expense 100 A {"description": "TRANSFER TO SAVER", "bankTxId": "t1"})");
    // The bank row pairs with the typed out leg: same account, day and amount, both money out.
    const Twins twins = findTwins({incoming}, ledger::items(ledger->transactions));
    ASSERT_EQ(twins.pairs.size(), 1u);
    testing::CountingRandom random;
    // Decisions are keyed by the typed row's id, and CountingRandom is the random source handed
    // in.
    const ReviewOutcome outcome = applyDecisions(ledger, twins, {{"out", Decision::Merge}}, kNow, random);

    // The merged typed row is removed and leaves one tombstone under its own id.
    EXPECT_FALSE(ledger::findTransaction(*outcome.ledger, "out"));
    ASSERT_EQ(outcome.ledger->deleted->size(), 1u);
    EXPECT_EQ(outcome.ledger->deleted->front().id, "out");
    const auto& merged = row(outcome.ledger, "b1");
    EXPECT_EQ(merged.transferPairId, "tp_out_in");
    // The bank row arrives as an expense but takes the typed leg's sent type and pair id, so the
    // in leg still has its partner.
    EXPECT_EQ(merged.type, "sent");
    EXPECT_EQ(row(outcome.ledger, "in").transferPairId, "tp_out_in") << "the other leg stays paired";
    EXPECT_EQ(row(outcome.ledger, "in").type, "received");
    EXPECT_EQ(outcome.merged, 1u);
    // newIds holds the added bank row, while merged counts the typed row it absorbed.
    EXPECT_EQ(outcome.newIds, (std::vector<std::string>{"b1"}));
}

TEST(ApplyDecisions, AReceiptMovedOntoTheMergedRowStaysInUse) {
    const auto ledger = transferLedger();
    const auto incoming = txLine(R"(b1 2025-03-09 expense 100 A {"description": "TRANSFER TO SAVER", "bankTxId": "t1"})");
    testing::CountingRandom random;
    const ReviewOutcome outcome = applyDecisions(ledger, findTwins({incoming}, ledger::items(ledger->transactions)),
                                                 {{"out", Decision::Merge}}, kNow, random);
    // The typed row's receipt moves onto the bank row.
    EXPECT_EQ(row(outcome.ledger, "b1").receipt, "receipt:slip");
    EXPECT_EQ(outcome.removedReceipts, (std::vector<std::string>{"receipt:slip"}))
        << "handed to the orphan list, which sees the merged row still holds it";
    // A receipt on a row outside the merge is left alone.
    EXPECT_EQ(row(outcome.ledger, "lone").receipt, "receipt:lunch");
}

TEST(ApplyDecisions, UnsureAndUndecidedPairsKeepBothCopies) {
    const auto ledger = ledgerFrom(R"(
        account A {"name": "Everyday"}
        m1 2025-03-10 expense 5 A {"description": "Cafe"}
        m2 2025-03-10 expense 6 A {"description": "Bakery"})");
    // The "-" id leaves the first bank row without one. b2 pairs with m2 but gets no decision, and
    // b3 has no twin.
    const auto incoming = std::vector<ledger::TxPtr>{
        txLine(R"(- 2025-03-10 expense 5 A {"description": "CAFE", "bankTxId": "t1"})"),
        txLine(R"(b2 2025-03-10 expense 6 A {"description": "BAKERY", "bankTxId": "t2"})"),
        txLine(R"(b3 2025-03-10 expense 7 A {"description": "FRESH", "bankTxId": "t3", "profile": "Work"})")};
    testing::CountingRandom random;
    const ReviewOutcome outcome = applyDecisions(ledger, findTwins(incoming, ledger::items(ledger->transactions)),
                                                 {{"m1", Decision::Unsure}}, kNow, random);
    // Two typed rows plus three added bank rows: nothing was merged, so both copies of each pair
    // remain.
    EXPECT_EQ(ledger::items(outcome.ledger->transactions).size(), 5u);
    EXPECT_EQ(outcome.unsure, 1u) << "only the pair the user called unsure";
    EXPECT_EQ(outcome.merged, 0u);
    ASSERT_EQ(outcome.newIds.size(), 3u);
    // newIds follows the incoming order, so its first entry is the generated id; 36 characters is
    // the length of a hyphenated UUID.
    EXPECT_EQ(outcome.newIds[0].size(), 36u) << "a row without an id gets a UUID";
    for (const std::string& id : outcome.newIds) EXPECT_EQ(row(outcome.ledger, id).updatedAt, kNow);
    // An added row with no profile is filed as Unassigned, while one with a profile keeps it.
    EXPECT_EQ(row(outcome.ledger, "b2").profile, "Unassigned");
    EXPECT_EQ(row(outcome.ledger, "b3").profile, "Work");
    EXPECT_TRUE(outcome.ledger->deleted->empty());
}

TEST(ApplyDecisions, AddedRowsGoThroughTheLearnedCategoryPass) {
    const auto ledger = ledgerFrom(R"(
        account A {"name": "Everyday"}
        settings {"merchantCategories": {"cafe luna": {"category": "Groceries", "by": "user"}}})");
    const auto incoming = txLine(R"(b1 2025-03-10 expense 5 A {"description": "CAFE LUNA", "category": "Other", "categorySource": "auto"})");
    testing::CountingRandom random;
    // With no ledger rows to pair against, the bank row is fresh and simply added.
    const ReviewOutcome outcome = applyDecisions(ledger, findTwins({incoming}, {}), {}, kNow, random);
    // The learned entry under the lower-cased description "cafe luna" replaces the auto-filed
    // Other and marks the source as merchant.
    EXPECT_EQ(row(outcome.ledger, "b1").category, "Groceries");
    EXPECT_EQ(row(outcome.ledger, "b1").categorySource, "merchant");
}

TEST(ApplyDecisions, AutomaticallyMergesOnlyHighPairsAndSendsTheRestToTheInbox) {
    const auto ledger = ledgerFrom(R"(
        account A {"name": "Everyday"}
        high 2025-03-10 expense 5 A {"description": "Cafe Luna"}
        med1 2025-03-08 expense 6 A {"description": "Cafe Luna"}
        med2 2025-03-10 expense 7 A {"description": "Lunch"})");
    const auto incoming = std::vector<ledger::TxPtr>{
        txLine(R"(b1 2025-03-10 expense 5 A {"description": "CAFE LUNA", "bankTxId": "t1"})"),
        txLine(R"(b2 2025-03-10 expense 6 A {"description": "CAFE LUNA", "bankTxId": "t2"})"),
        txLine(R"(b3 2025-03-10 expense 7 A {"description": "CAFE LUNA", "bankTxId": "t3"})")};
    // high pairs at High (same day, same words). med1 pairs at Medium (two days, same words), and
    // med2 at Medium (same day, score 0).
    const Twins twins = findTwins(incoming, ledger::items(ledger->transactions));
    testing::CountingRandom random;
    const ReviewOutcome outcome = applyDecisions(ledger, twins, automaticDecisions(twins), kNow, random);
    // automaticDecisions merges the one High pair and marks both Medium pairs unsure, which gives
    // the unsure count of 2.
    EXPECT_EQ(outcome.merged, 1u);
    EXPECT_EQ(outcome.unsure, 2u);
    EXPECT_FALSE(ledger::findTransaction(*outcome.ledger, "high"));
    EXPECT_TRUE(ledger::findTransaction(*outcome.ledger, "med1"));
    // An unsure pair keeps both rows, so med1 and its bank twin b2 remain.
    EXPECT_TRUE(ledger::findTransaction(*outcome.ledger, "b2"));
    // All three bank rows count as imported, and the automatic flag appends "automatically" to the
    // merged part.
    EXPECT_EQ(reviewToast(outcome, true),
              "Imported 3 transactions \u00b7 merged 1 you\u2019d entered by hand automatically \u00b7 2 sent to your inbox");
    EXPECT_EQ(unsureNotice(outcome.unsure)["summary"].asString(), "2 transactions you weren\u2019t sure about");
}

TEST(ReviewToast, SaysWhatWasImportedMergedAndSentOn) {
    struct Row {
        std::size_t imported, merged, unsure;
        bool automatic;
        const char* toast;
    };
    // Singular wording appears at 1 and a thousands separator at 1,200. The merged and inbox parts
    // show only when their counts are non-zero, and "automatically" only rides on a merged part.
    const Row rows[] = {
        {1, 0, 0, false, "Imported 1 transaction"},
        {0, 0, 0, false, "Imported 0 transactions"},
        {4, 1, 0, false, "Imported 4 transactions \u00b7 merged 1 you\u2019d entered by hand"},
        {4, 2, 0, true, "Imported 4 transactions \u00b7 merged 2 you\u2019d entered by hand automatically"},
        {2, 0, 1, true, "Imported 2 transactions \u00b7 1 sent to your inbox"},
        {1200, 0, 0, false, "Imported 1,200 transactions"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.toast);
        ReviewOutcome outcome;
        // The imported count is read from the size of newIds, so resizing it sets that count.
        outcome.newIds.resize(r.imported);
        outcome.merged = r.merged;
        outcome.unsure = r.unsure;
        EXPECT_EQ(reviewToast(outcome, r.automatic), r.toast);
    }
}

TEST(UnsureNotice, OneGenericNoticeNamingTheCount) {
    // Zero unsure rows give a null notice rather than one saying 0.
    EXPECT_TRUE(unsureNotice(0).isNull());
    // The notice is a JSON object with summary, detail and icon members.
    const json::Value one = unsureNotice(1);
    EXPECT_EQ(one["summary"].asString(), "1 transaction you weren\u2019t sure about");
    EXPECT_EQ(one["detail"].asString(), "Both copies were kept. Open Transactions to compare them side by side.");
    EXPECT_EQ(one["icon"].asString(), "bag");
}

}  // namespace
}  // namespace oxbel::review
