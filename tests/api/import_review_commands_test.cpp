/*
 * Tests for the import-review commands. A rig seeds a typed coffee and lunch, loads the owner,
 * registers the commands and posts an import-review notice carrying three bank rows. Each test
 * builds its own rig and invokes commands by name through the table. It then checks the reply, the
 * ledger read through owner.state(), and the summaries of the notices still in preferences.
 * Opening a notice keeps it, applying decisions replaces it with one for the unsure rows, and a
 * failed store write leaves it as posted.
 */
#include <gtest/gtest.h>

#include "api/inbox_store.hpp"
#include "core/ledger/document.hpp"
#include "core/receipts/orphans.hpp"
#include "tests/api/session_rig.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::api {
namespace {

// The coffee the user typed, a lunch typed three days before the bank's, and a bank sync's
// notice: the coffee's twin (high), the lunch's (low: other words, three days apart) and one new row.
struct ReviewRig : testing::SessionRig {
    // The records go into the store before owner.load(), which is what brings them into the
    // session's state. The notice is posted last, into the same preferences that summaries() reads
    // back.
    ReviewRig() {
        store.putRecord("accounts", "A", R"({"id":"A","name":"Everyday"})");
        // The coffee carries a user category, the Work profile and a receipt, so the merge test
        // can check which of these reach the bank's row b1.
        store.putRecord("transactions", "coffee", R"({"id":"coffee","date":"2025-03-09","type":"expense","amount":45,"account":"A","profile":"Work","description":"Cafe Luna","category":"Dining","categorySource":"user","receipt":"receipt:coffee-m1-0a1b2c3d.jpg"})");
        // Lunch is dated 2025-03-07, three days before b2's 2025-03-10, and its description
        // differs, which gives the low-confidence pair.
        store.putRecord("transactions", "lunch", R"({"id":"lunch","date":"2025-03-07","type":"expense","amount":20,"account":"A","profile":"Personal","description":"Lunch"})");
        owner.load();
        addImportReviewCommands(table, session);
        (void)postNotice(preferences, clock, random, "import-review", testing::jsonOf(R"({
            "key": "import-review:conn1", "summary": "3 new trans", "incoming": [
              {"id":"b1","date":"2025-03-10","type":"expense","amount":45,"account":"A","description":"CAFE LUNA","bankTxId":"t1"},
              {"id":"b2","date":"2025-03-10","type":"expense","amount":20,"account":"A","description":"BURGER BAR","bankTxId":"t2"},
              {"id":"b3","date":"2025-03-10","type":"expense","amount":7,"account":"A","description":"BAKERY","bankTxId":"t3"}]})"),
                         false);
    }

    // A refused command fails the test with its name and error and returns a null Value, so the
    // test goes on to its remaining checks.
    json::Value call(std::string_view name, std::string_view args) {
        Reply reply = table.invokeText(name, args);
        EXPECT_TRUE(reply) << name << ": " << (reply ? "" : reply.error());
        return reply ? *reply : json::Value();
    }

    ledger::TxPtr tx(std::string_view id) const { return ledger::findTransaction(*owner.state(), id); }

    // Gives the summaries in the order loadNotices returns them, which shows whether the posted
    // notice was kept, replaced or removed.
    std::vector<std::string> summaries() {
        std::vector<std::string> out;
        for (const inbox::Notice& n : loadNotices(preferences)) out.emplace_back(n.data["summary"].asString());
        return out;
    }
};

TEST(ImportReviewCommands, OpensTheNoticesRowsAndKeepsThemUntilApplied) {
    ReviewRig rig;
    const json::Value view = rig.call("import_review_open", R"({"key":"import-review:conn1"})");
    EXPECT_EQ(view["mode"].asString(), "choose");
    EXPECT_EQ(view["choose"]["lead"].asString(), "Your bank sent 3 transactions, and 2 of them look like ones you typed in yourself.");
    const auto pairs = view["review"]["pairs"].asArray();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0]["id"].asString(), "coffee");
    EXPECT_EQ(pairs[0]["confidence"].asString(), "high");
    EXPECT_EQ(pairs[1]["confidence"].asString(), "low");
    EXPECT_EQ(rig.summaries(), (std::vector<std::string>{"3 new trans"})) << "opening removes nothing";

    // An unknown key is refused with a message rather than an empty view.
    const Reply missing = rig.table.invokeText("import_review_open", R"({"key":"import-review:other"})");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Nothing from your bank is waiting for review under that notice.");
    // "yes" is not one of the decisions the command accepts, so the whole apply is refused and
    // only coffee and lunch remain.
    EXPECT_FALSE(rig.table.invokeText("import_review_apply", R"({"key":"import-review:conn1","decisions":{"coffee":"yes"}})"));
    EXPECT_EQ(ledger::items(rig.owner.state()->transactions).size(), 2u) << "a refused decision changes nothing";
}

TEST(ImportReviewCommands, MergingAndUnsureApplyAsOneUndoableStepAndClearTheNotice) {
    ReviewRig rig;
    // Merge folds coffee into its bank twin, while unsure keeps lunch and b2 and sends that pair
    // back for review.
    const json::Value done = rig.call("import_review_apply",
                                      R"({"key":"import-review:conn1","decisions":{"coffee":"merge","lunch":"unsure"}})");
    // The toast counts all three bank rows imported, the one merge and the one pair sent to the
    // inbox.
    EXPECT_EQ(done["toast"].asString(), "Imported 3 transactions \u00b7 merged 1 you\u2019d entered by hand \u00b7 1 sent to your inbox");
    EXPECT_FALSE(rig.tx("coffee"));
    ASSERT_TRUE(rig.tx("b1"));
    EXPECT_EQ(rig.tx("b1")->receipt, "receipt:coffee-m1-0a1b2c3d.jpg") << "the receipt moved onto the merged row";
    EXPECT_EQ(rig.tx("b1")->profile, "Work");
    EXPECT_TRUE(rig.tx("lunch")) << "unsure keeps both copies";
    EXPECT_TRUE(rig.tx("b2"));
    // The original notice is replaced by one holding only the unsure pair.
    EXPECT_EQ(rig.summaries(), (std::vector<std::string>{"1 transaction you weren\u2019t sure about"}));

    // One undo takes back the whole apply, restoring coffee and removing b1.
    EXPECT_EQ(rig.owner.undo(), "Import of 3 transactions");
    EXPECT_TRUE(rig.tx("coffee"));
    EXPECT_FALSE(rig.tx("b1"));
}

TEST(ImportReviewCommands, AReceiptMovedOntoTheMergedRowStaysInUseWithoutAnyUndo) {
    ReviewRig rig;
    rig.call("import_review_apply", R"({"key":"import-review:conn1","decisions":{"coffee":"merge"}})");
    // Right after the merge, the receipt is not listed as an orphan, because b1 now refers to it.
    EXPECT_TRUE(receipts::readOrphans(rig.preferences).empty()) << "the merged row still refers to it";
    // Dropping the undo history removes the last reference held by the typed row's old state; the
    // owner's receipt guard must still list the image.
    rig.owner.clearUndo();
    EXPECT_TRUE(rig.owner.receiptGuard().names.contains("coffee-m1-0a1b2c3d.jpg"))
        << "the image must not be swept once the typed row and its undo step are gone";
}

TEST(ImportReviewCommands, AutomaticMergesOnlyTheExactMatch) {
    ReviewRig rig;
    // The automatic pass merges only the high-confidence coffee pair; the low-confidence lunch
    // pair goes to the inbox as an unsure one.
    const json::Value done = rig.call("import_review_auto", R"({"key":"import-review:conn1"})");
    EXPECT_EQ(done["toast"].asString(),
              "Imported 3 transactions \u00b7 merged 1 you\u2019d entered by hand automatically \u00b7 1 sent to your inbox");
    EXPECT_FALSE(rig.tx("coffee"));
    EXPECT_TRUE(rig.tx("lunch"));
    EXPECT_EQ(rig.summaries(), (std::vector<std::string>{"1 transaction you weren\u2019t sure about"}));
}

TEST(ImportReviewCommands, RowsWhoseSaveFailedStayInTheirNotice) {
    ReviewRig rig;
    // Names the store's next write as one to refuse, so saving the applied rows fails.
    rig.store.failingWrites = {rig.store.writes + 1};
    (void)rig.table.invokeText("import_review_apply", R"({"key":"import-review:conn1","decisions":{}})");
    // With the save refused, the notice keeps its original summary and none of its rows are lost.
    EXPECT_EQ(rig.summaries(), (std::vector<std::string>{"3 new trans"}));
}

}  // namespace
}  // namespace oxbel::api
