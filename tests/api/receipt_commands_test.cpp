/*
 * Tests the receipt commands over a session rig seeded with five transactions, four of which carry
 * receipt references. The transaction commands are added too, so edits, deletes and undo move
 * receipt files through the orphan list kept in preferences, and the files fake records what was
 * saved and what was deleted. NoCloud stands behind receipt_image: it counts each request for the
 * cloud and always declines, so a fetch ends with no image. The tests cover month grouping and
 * totals, filters, removal, replacement, deletion, image lookup and a pick that is not an image.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/ledger/document.hpp"
#include "core/receipts/orphans.hpp"
#include "tests/api/session_rig.hpp"

namespace oxbel::api {
namespace {

// An account this device never signed in to: no server client to lend. Counts the asks.
struct NoCloud : CloudAccount {
    // Answers false, so the rig's session is never ended after a reinstall.
    bool endSessionAfterReinstall() override { return false; }
    // Never runs the callback, so a fetch that asks here gets no client and finds no image.
    bool withCloud(const std::function<void(cloud::BackendClient&, cloud::KeyVault&)>&) override {
        ++asked;
        return false;
    }
    // Atomic because the test reads it while a fetch started by receipt_image may still be
    // running.
    std::atomic<int> asked = 0;
};

// The records go into the store before owner.load, which reads them. The March rows m1 to m3 and
// the February row f1 carry receipts; "plain" is on the card and has none.
struct ReceiptsRig : testing::SessionRig {
    ReceiptsRig() {
        store.putRecord("accounts", "A", R"({"id":"A","name":"Everyday","short":"EVD"})");
        store.putRecord("accounts", "C", R"({"id":"C","name":"Card","short":"CRD"})");
        store.putRecord("transactions", "m1", R"({"id":"m1","date":"2025-03-02","type":"expense","amount":10,"account":"A","description":"Pens","category":"Shopping","deductible":true,"receipt":"receipt:m1-a-1.jpg"})");
        store.putRecord("transactions", "m2", R"({"id":"m2","date":"2025-03-09","type":"expense","amount":20.5,"account":"A","description":"Lunch","receipt":"receipt:m2-a-1.jpg"})");
        store.putRecord("transactions", "m3", R"({"id":"m3","date":"2025-03-05","type":"income","amount":100,"account":"A","description":"","deductible":true,"receipt":"receipt:m3-a-1.jpg"})");
        store.putRecord("transactions", "f1", R"({"id":"f1","date":"2025-02-01","type":"expense","amount":7,"account":"A","description":"Stamps","receipt":"receipt:f1-a-1.jpg"})");
        store.putRecord("transactions", "plain", R"({"id":"plain","date":"2025-03-03","type":"expense","amount":3,"account":"C","description":"Gum"})");
        owner.load();
        addTransactionCommands(table, session);
        addReceiptCommands(table, session, noCloud);
    }
    std::shared_ptr<NoCloud> noCloud = std::make_shared<NoCloud>();
    // Fails the test on an error reply but still returns a null value, so the lookups after it
    // keep running.
    json::Value call(std::string_view name, const json::Value& args = json::Object{}) {
        Reply reply = table.invoke(name, args);
        EXPECT_TRUE(reply) << name << ": " << (reply ? "" : reply.error());
        return reply ? *reply : json::Value();
    }
    // Asks for receipts with an account filter, no profile and the months to show open.
    json::Value view(std::string account = "", std::vector<std::string> open = {}) {
        json::Array months(open.begin(), open.end());
        return call("receipts_view", json::Object{{"account", account}, {"profile", ""}, {"openMonths", json::Value(std::move(months))}});
    }
    std::vector<std::string> orphans() { return receipts::readOrphans(preferences); }
};

// March holds m1, m2 and m3, and February holds f1: 4 receipts across 2 months. The March total
// adds magnitudes, so income counts too: 10 + 20.5 + 100 = $130.50. Only m1 is counted as
// deductible, because m3 is income. Rows run m2 (9th), m3 (5th), m1 (2nd), so rows[1] is m3 with
// its empty description.
TEST(ReceiptCommands, MonthsCountReceiptsDeductionsAndAbsoluteTotals) {
    ReceiptsRig rig;
    const json::Value view = rig.view("", {"2025-03"});
    EXPECT_EQ(view["subtitle"].asString(), "4 receipts across 2 months");
    EXPECT_FALSE(view["showFilters"].asBool()) << "one account and one profile: no filter bar";
    const auto months = view["months"].asArray();
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0]["key"].asString(), "2025-03");
    EXPECT_EQ(months[0]["count"].asString(), "3 receipts \u00b7 1 deductible") << "income is never deductible";
    EXPECT_EQ(months[0]["total"].asString(), "$130.50");
    const auto rows = months[0]["rows"].asArray();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["id"].asString(), "m2") << "newest first";
    EXPECT_EQ(rows[1]["description"].asString(), "(no description)");
    EXPECT_FALSE(rows[1]["deductible"].asBool());
    EXPECT_TRUE(months[0]["open"].asBool());
    EXPECT_FALSE(months[1]["open"].asBool()) << "a month starts collapsed";
}

TEST(ReceiptCommands, AStaleAccountFilterComesBackCleared) {
    ReceiptsRig rig;
    // The card's only row has no receipt, so the filter is dropped and both months come back.
    const json::Value view = rig.view("C");
    EXPECT_EQ(view["account"].asString(), "") << "no receipt is on the card any more";
    EXPECT_EQ(view["months"].asArray().size(), 2u);
}

TEST(ReceiptCommands, RemovingTakesTheImageOffItsRowWithoutAnUndoEntry) {
    ReceiptsRig rig;
    // Removal takes no undo entry, so no undo can restore the reference and the file is deleted
    // after the save.
    rig.call("receipt_remove", json::Object{{"id", "f1"}});
    const ledger::TxPtr row = ledger::findTransaction(*rig.owner.state(), "f1");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->receipt.empty());
    EXPECT_FALSE(rig.owner.canUndo());
    EXPECT_TRUE(rig.files.deletedReceipts == std::vector<std::string>{"f1-a-1.jpg"})
        << "nothing can bring the reference back, so the sweep after the save deletes it";
    EXPECT_EQ(rig.view()["months"].asArray().size(), 1u) << "the emptied month is gone";
}

TEST(ReceiptCommands, SavingAPickedImageStoresItAndTheReplacedOneWaitsForTheUndoHistory) {
    ReceiptsRig rig;
    // The editor's form is taken from a real row, and a picked data URL is put in its receipt
    // field.
    json::Value form = rig.call("transaction_editor", json::Object{{"id", "m2"}})["form"];
    form = json::withMember(form, "receipt", json::Value("data:image/jpeg;base64,/9j/AA=="));
    // While receiptReading is true, the save is refused with the editor's message.
    EXPECT_EQ(rig.call("transaction_save", json::Object{{"form", form}, {"receiptReading", true}})["error"].asString(),
              "The receipt is still being read. Save again in a moment.");
    rig.call("transaction_save", json::Object{{"form", form}});
    ASSERT_EQ(rig.files.savedReceipts.size(), 1u);
    const std::string& name = rig.files.savedReceipts[0].first;
    EXPECT_TRUE(name.starts_with("m2-")) << name;
    EXPECT_EQ(ledger::findTransaction(*rig.owner.state(), "m2")->receipt, "receipt:" + name);
    // The replaced file waits on the orphan list while undo could still put it back; clearing the
    // undo history deletes it.
    EXPECT_EQ(rig.orphans(), std::vector<std::string>{"m2-a-1.jpg"}) << "held while undo can bring it back";
    EXPECT_TRUE(rig.files.deletedReceipts.empty());
    rig.owner.clearUndo();
    EXPECT_EQ(rig.files.deletedReceipts, std::vector<std::string>{"m2-a-1.jpg"});
}

// Deleting "plain", which has no receipt, clears the redo entry, so m1, restored by undo, uses its
// file again and leaves the orphan list.
TEST(ReceiptCommands, DeletingARowPutsItsReceiptOnTheOrphanList) {
    ReceiptsRig rig;
    rig.call("transaction_delete", json::Object{{"id", "m1"}});
    EXPECT_EQ(rig.orphans(), std::vector<std::string>{"m1-a-1.jpg"});
    rig.owner.undo();
    rig.call("transaction_delete", json::Object{{"id", "plain"}});
    EXPECT_TRUE(rig.orphans().empty()) << "back in use once undo restored it and redo was cleared";
    EXPECT_TRUE(rig.files.deletedReceipts.empty());
}

TEST(ReceiptCommands, AnImageOnThisDeviceOrInlineIsShownAtOnceWithoutTheCloud) {
    ReceiptsRig rig;
    const std::string image = "data:image/jpeg;base64,/9j/AA==";
    // The files fake holds m1's image, so it is found on this device.
    rig.files.savedReceipts.emplace_back("m1-a-1.jpg", image);
    EXPECT_EQ(rig.call("receipt_image", json::Object{{"id", "m1"}}), json::Value(json::Object{{"src", image}}));
    // A reference that is already a data URL is answered as it stands, and one that is not
    // recognised answers a null src; neither asks the cloud.
    EXPECT_EQ(rig.call("receipt_image", json::Object{{"reference", image}}), json::Value(json::Object{{"src", image}}))
        << "a legacy value is the image itself";
    EXPECT_EQ(rig.call("receipt_image", json::Object{{"reference", "not a reference"}}),
              json::Value(json::Object{{"src", json::Value()}}));
    EXPECT_EQ(rig.noCloud->asked, 0);
}

TEST(ReceiptCommands, AnImageThisDeviceLacksIsAskedOfTheCloudOnceAndTheAnswerHandedOver) {
    ReceiptsRig rig;
    const json::Object args{{"id", "m2"}};
    EXPECT_TRUE(rig.call("receipt_image", args)["fetching"].asBool()) << "the command never waits on the network";
    json::Value answer;
    // Polls up to 5000 times, 2 ms apart, which is about ten seconds, until the answer stops
    // saying fetching.
    for (int tries = 0; tries < 5000; ++tries) {
        answer = rig.call("receipt_image", args);
        if (!answer["fetching"].asBool()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(answer, json::Value(json::Object{{"src", json::Value()}})) << "no account to fetch with: not on this device";
    EXPECT_EQ(rig.noCloud->asked, 1) << "asking again while it fetches starts no second fetch";
    // The answer is handed over once; after that, asking again starts a new fetch.
    EXPECT_TRUE(rig.call("receipt_image", args)["fetching"].asBool()) << "a later view asks the cloud again";
}

TEST(ReceiptCommands, APickThatIsNoImageIsRefusedWithTheEditorsMessage) {
    ReceiptsRig rig;
    // The data is base64 that does not decode to an image, so receipt_prepare refuses it.
    Reply reply = rig.table.invoke("receipt_prepare", json::Object{{"data", "bm90IGFuIGltYWdl"}});
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "Could not read that image file.");
}

}  // namespace
}  // namespace oxbel::api
