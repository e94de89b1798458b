/*
 * Tests the settings commands for banks and accounts over a session rig with accounts "old" and
 * "keep" and three rows with receipts, where t2 in old and t3 in keep share shared.jpg. With
 * connections, four more accounts and three connections are added, each connection with a token
 * held in an in-memory secret store behind ConnectionCredentials. The tests check that each save
 * is one undo step, a refused form changes nothing, a deletion clears undo and removes only images
 * and tokens nothing else uses, a failed save deletes no image, and clearing the device or the
 * manual accounts answers the toasts shown.
 */
#include <gtest/gtest.h>

#include "api/connection_credentials.hpp"
#include "core/feeds/connections.hpp"
#include "tests/api/session_rig.hpp"
#include "tests/core/cloud/cloud_fakes.hpp"

namespace oxbel::api {
namespace {

// Two accounts; "Old" has rows with receipts, one of them shared with a row of "Keep". With
// connections: "up" is the only account of token connection c1; "shared" and "shared2" share c2;
// "feed" is fed by the bank feed c3; each connection has a token stored.
struct AccountsRig : testing::SessionRig {
    // Connections are added first, so every record is in the store when owner.load reads it.
    explicit AccountsRig(bool withConnections = false) {
        if (withConnections) addConnections();
        store.putRecord("accounts", "old", R"({"id":"old","name":"Old"})");
        store.putRecord("accounts", "keep", R"({"id":"keep","name":"Keep"})");
        store.putRecord("transactions", "t1", R"({"id":"t1","date":"2025-03-01","type":"expense","amount":3,"account":"old","receipt":"receipt:r1.jpg"})");
        store.putRecord("transactions", "t2", R"({"id":"t2","date":"2025-03-02","type":"expense","amount":4,"account":"old","receipt":"receipt:shared.jpg"})");
        store.putRecord("transactions", "t3", R"({"id":"t3","date":"2025-03-03","type":"expense","amount":5,"account":"keep","receipt":"receipt:shared.jpg"})");
        owner.load();
        addSettingsAccountsCommands(table, session, credentials);
    }

    // The token connection c1 has one account and c2 has two; c3 is a bank feed. The result of
    // each credential store is discarded.
    void addConnections() {
        store.putRecord("accounts", "up", R"({"id":"up","name":"My Up","connectionId":"c1"})");
        store.putRecord("accounts", "shared", R"({"id":"shared","name":"Joint","connectionId":"c2"})");
        store.putRecord("accounts", "shared2", R"({"id":"shared2","name":"Joint 2","connectionId":"c2"})");
        store.putRecord("accounts", "feed", R"({"id":"feed","name":"Everyday","connectionId":"c3","bankAccountId":"b1"})");
        store.settings["apiConnections"] = R"([{"id":"c1","type":"upbank","label":"My Up"},
            {"id":"c2","type":"upbank","label":"Joint"},{"id":"c3","type":"bankfeed","label":"Bank"}])";
        for (const char* id : {"c1", "c2", "c3"}) (void)credentials->store(id, json::Object{{"token", std::string("token-") + id}});
    }

    // The in-memory secret store behind the connections' credentials.
    std::unique_ptr<cloud::testing::MemorySecrets> ownedSecrets = std::make_unique<cloud::testing::MemorySecrets>();
    // Members initialise in declaration order, so this reference binds before the owning pointer
    // is moved into the credentials; the move hands over the pointer, not the object.
    cloud::testing::MemorySecrets& secrets = *ownedSecrets;
    std::shared_ptr<api::ConnectionCredentials> credentials = std::make_shared<api::ConnectionCredentials>(std::move(ownedSecrets));

    // Gives the raw Reply so a test can check a refusal and its error.
    Reply call(std::string_view name, std::string_view args = "{}") { return table.invokeText(name, args); }

    // Looks an account up by its display name, since the tests do not know the generated ids.
    bool hasAccount(std::string_view name) const {
        for (const auto& a : ledger::items(owner.state()->accounts))
            if (a->name == name) return true;
        return false;
    }
};

TEST(SettingsAccountsCommands, SavingABankAndAnAccountAreOneUndoStepEach) {
    AccountsRig rig;
    ASSERT_TRUE(rig.call("bank_save", R"({"name":"Orange","bubble":"org","color":"#ff8800"})"));
    const json::Value section = *rig.call("accounts_view");
    std::string bankId;
    // The new bank's id is found through its group in accounts_view, because bank_save's reply is
    // not used for it.
    for (const json::Value& g : section["groups"].asArray())
        if (g["name"].asString() == "Orange") bankId = std::string(g["id"].asString());
    ASSERT_TRUE(bankId.starts_with("bank:"));

    // The due day and balance are sent as text, as a form would send them.
    const json::Value form = json::Object{{"bankId", bankId}, {"name", "Card"}, {"kind", "credit"}, {"dueDay", "15"}, {"balance", "-420.00"}};
    ASSERT_TRUE(rig.call("account_save", json::stringify(form)));
    EXPECT_TRUE(rig.hasAccount("Card"));
    // Saving an account into a bank adds that bank to the open banks preference.
    EXPECT_EQ(rig.preferences.values["oxbel_open_banks"], "[\"" + bankId + "\"]") << "the chosen bank opens";

    // Undo takes back the account and then the bank, each under its own name, and redo puts them
    // back in the same order.
    EXPECT_EQ(rig.owner.undo(), "Add account “Card”");
    EXPECT_FALSE(rig.hasAccount("Card"));
    EXPECT_EQ(rig.owner.undo(), "Add bank “Orange”");
    EXPECT_TRUE(rig.owner.state()->settings["banks"].asArray().empty());
    EXPECT_EQ(rig.owner.redo(), "Add bank “Orange”");
    EXPECT_EQ(rig.owner.redo(), "Add account “Card”");
    EXPECT_TRUE(rig.hasAccount("Card"));
}

TEST(SettingsAccountsCommands, ARefusedFormChangesNothing) {
    AccountsRig rig;
    const auto before = rig.owner.state();
    // "keep " with its trailing space is refused, since the bank already has "Keep"; the error
    // shows the name trimmed.
    Reply refused = rig.call("account_save", R"({"bankId":"bank:short:KEEP","name":"keep ","balance":"0"})");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "This bank already has an account called \"keep\".");
    // The state pointer is unchanged, so the refused save changed nothing in the ledger.
    EXPECT_EQ(rig.owner.state(), before);
}

TEST(SettingsAccountsCommands, DeletingClearsUndoAndRemovesOnlyImagesNoRowUses) {
    AccountsRig rig;
    // bank_save leaves an entry to undo, so the check after the delete shows that the delete
    // cleared it.
    ASSERT_TRUE(rig.call("bank_save", R"({"name":"Orange","bubble":"org","color":""})"));
    ASSERT_TRUE(rig.owner.canUndo());
    const json::Value prompt = *rig.call("account_deletion_prompt", R"({"accountId":"old"})");
    EXPECT_TRUE(prompt["keepChoice"].asBool());
    Reply done = rig.call("account_delete", R"({"accountId":"old","keep":false})");
    ASSERT_TRUE(done) << done.error();
    EXPECT_FALSE(rig.hasAccount("Old"));
    EXPECT_TRUE(rig.hasAccount("Keep"));
    EXPECT_FALSE(rig.owner.canUndo());
    // Only r1.jpg is deleted: shared.jpg is still used by t3 in Keep.
    EXPECT_EQ(rig.files.deletedReceipts, std::vector<std::string>{"r1.jpg"});
}

TEST(SettingsAccountsCommands, KeepingAnswersTheToastAndRemovesNoImage) {
    AccountsRig rig;
    Reply done = rig.call("account_delete", R"({"accountId":"old","keep":true})");
    ASSERT_TRUE(done) << done.error();
    // Old's two rows are kept, so their receipts stay in use and no image is removed.
    EXPECT_EQ((*done)["toast"].asString(), "2 transactions kept. Open Unassigned to file them into another account.");
    EXPECT_TRUE(rig.files.deletedReceipts.empty());
}

// Only an account's own token connection goes with it, and its token too.
TEST(SettingsAccountsCommands, DeletingATokenAccountForgetsItsConnectionsToken) {
    struct Case {
        const char* account;
        const char* connectionGone;
    };
    // Each case uses a fresh rig. Deleting "up" forgets c1 and its token; "shared" leaves c2,
    // which shared2 still uses; "feed" leaves c3, which is a bank feed.
    for (const Case& c : {Case{"up", "c1"}, Case{"shared", nullptr}, Case{"feed", nullptr}}) {
        SCOPED_TRACE(c.account);
        AccountsRig rig(true);

        Reply done = rig.call("account_delete", R"({"accountId":")" + std::string(c.account) + R"(","keep":false})");
        ASSERT_TRUE(done) << done.error();
        std::vector<std::string> kept;
        for (const json::Value& connection : rig.owner.state()->settings["apiConnections"].asArray())
            kept.emplace_back(connection["id"].asString());
        for (const char* id : {"c1", "c2", "c3"}) {
            const bool gone = c.connectionGone && std::string_view(id) == c.connectionGone;
            EXPECT_EQ(std::find(kept.begin(), kept.end(), id) == kept.end(), gone) << id;
            // The tokens are read through the secret store under each connection's credential
            // name.
            EXPECT_EQ(rig.secrets.read(feeds::credentialName(id)).has_value(), !gone) << id;
        }
    }
}

TEST(SettingsAccountsCommands, AFailedSaveRemovesNoImage) {
    AccountsRig rig;
    // Writes 1 to 20 all fail, enough that the delete's save cannot succeed.
    for (int i = 1; i <= 20; ++i) rig.store.failingWrites.insert(i);
    Reply done = rig.call("account_delete", R"({"accountId":"old","keep":false})");
    EXPECT_FALSE(done);
    EXPECT_TRUE(rig.files.deletedReceipts.empty()) << "the store's rows may still point at every image";
}

TEST(SettingsAccountsCommands, ClearingTheDeviceEmptiesTheLedgerAndSaysWhenFilesStayed) {
    AccountsRig rig;
    Reply cleared = rig.call("device_data_clear");
    ASSERT_TRUE(cleared);
    EXPECT_EQ((*cleared)["toast"].asString(), "Removed from this device.");
    EXPECT_TRUE(ledger::items(rig.owner.state()->transactions).empty());
    EXPECT_TRUE(ledger::items(rig.owner.state()->accounts).empty());
    EXPECT_FALSE(rig.owner.canUndo());

    AccountsRig failing;
    failing.files.failPurge = true;
    // When the purge of files fails, the ledger is still emptied and the toast says which files
    // stayed.
    EXPECT_EQ((*failing.call("device_data_clear"))["toast"].asString(),
              "The oxbel is empty, but some receipt images or backups could not be deleted from the disk.");
}

TEST(SettingsAccountsCommands, DeletingEveryManualAccount) {
    AccountsRig rig;
    // Old and Keep, and the two trading accounts every loaded ledger starts with.
    EXPECT_EQ((*rig.call("manual_accounts_delete"))["toast"].asString(), "Deleted 4 accounts, 3 transactions.");
    // The second call finds no manual accounts; the first freed both images because no row is left
    // that uses them.
    EXPECT_EQ((*rig.call("manual_accounts_delete"))["toast"].asString(), "No manual accounts to delete.");
    EXPECT_EQ(rig.files.deletedReceipts, (std::vector<std::string>{"r1.jpg", "shared.jpg"}));
}

}  // namespace
}  // namespace oxbel::api
