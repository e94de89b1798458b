/*
 * Exercises the transaction screen's commands: editor, save, delete, link and unlink, the list
 * view state, the profile pill and the date format. TransactionsRig fixes the clock's day and
 * stores three accounts and five transactions, including a bank-fed row and a matched transfer
 * pair. It then loads the owner, zeroes the store's write count and registers the commands, so
 * every write counted afterwards comes from the command under test. Tests check the ledger rows,
 * the write count and the owner's undo and redo labels after each command.
 */
#include <gtest/gtest.h>

#include "core/ledger/document.hpp"
#include "tests/api/session_rig.hpp"

namespace oxbel::api {
namespace {

// An owner loaded from a small stored ledger, behind the transactions screen's commands: two
// manual accounts, a connected one with a bank-fed row, and a matched transfer pair.
struct TransactionsRig : testing::SessionRig {

    TransactionsRig() {
        clock.day = "2025-01-20";
        store.putRecord("accounts", "A", R"({"id":"A","name":"Everyday","short":"EVD"})");
        store.putRecord("accounts", "S", R"({"id":"S","name":"Saver","short":"SAV"})");
        // B carries a connectionId, which together with fed's bankTxId makes fed the bank-fed row.
        store.putRecord("accounts", "B", R"({"id":"B","name":"Bank","short":"BNK","connectionId":"c1"})");
        store.putRecord("transactions", "fed", R"({"id":"fed","date":"2025-01-05","type":"expense","amount":42.5,"account":"B","description":"Cafe","category":"Food & Drink","bankTxId":"x1"})");
        // out and in share one transferPairId with matched mode, forming the pair the delete test
        // breaks up.
        store.putRecord("transactions", "out", R"({"id":"out","date":"2025-01-06","type":"sent","amount":100,"account":"A","description":"To saver","transferPairId":"tp_out_in","transferPairMode":"matched"})");
        store.putRecord("transactions", "in", R"({"id":"in","date":"2025-01-06","type":"received","amount":100,"account":"S","description":"From everyday","transferPairId":"tp_out_in","transferPairMode":"matched"})");
        // loose and sent are unpaired and of equal amount, so loose is the one link choice offered
        // for sent.
        store.putRecord("transactions", "loose", R"({"id":"loose","date":"2025-01-09","type":"received","amount":60,"account":"S","description":"Refund"})");
        store.putRecord("transactions", "sent", R"({"id":"sent","date":"2025-01-08","type":"sent","amount":60,"account":"A","description":"To saver later"})");
        owner.load();
        // Zeroed after load so that only writes made by the commands are counted.
        store.writes = 0;
        addTransactionCommands(table, session);
    }

    // Sends the arguments as a JSON value, defaulting to an empty object, and returns a null value
    // when the reply fails.
    json::Value call(std::string_view name, const json::Value& args = json::Object{}) {
        Reply reply = table.invoke(name, args);
        EXPECT_TRUE(reply) << name << ": " << (reply ? "" : reply.error());
        return reply ? *reply : json::Value();
    }
    // The result is empty for a missing id, which the delete test checks with EXPECT_FALSE.
    ledger::TxPtr row(std::string_view id) { return ledger::findTransaction(*owner.state(), id); }
};

// The form is taken by value, so each call returns a changed copy and leaves the caller's form as
// it was.
json::Value withField(json::Value form, std::string_view key, json::Value value) {
    return json::withMember(form, key, std::move(value));
}

TEST(TransactionCommands, TamperedSaveOfABankFedRowChangesOnlyWhatMayChange) {
    TransactionsRig rig;
    // Every field is overwritten, including those a bank-fed row must keep, to see which ones the
    // save lets through.
    json::Value form = rig.call("transaction_editor", json::Object{{"id", "fed"}})["form"];
    form = withField(form, "amount", json::Value("1.00"));
    form = withField(form, "date", json::Value("2020-01-01"));
    form = withField(form, "description", json::Value("Someone else"));
    form = withField(form, "account", json::Value("A"));
    form = withField(form, "type", json::Value("income"));
    form = withField(form, "notes", json::Value("work lunch"));
    json::Value saved = rig.call("transaction_save", json::Object{{"form", form}});
    EXPECT_EQ(saved["toast"].asString(), "Transaction updated");
    const ledger::TxPtr tx = rig.row("fed");
    // Amount, date, description and account keep their stored values despite the tampered form.
    EXPECT_EQ(tx->amount, 42.5);
    EXPECT_EQ(tx->date, "2025-01-05");
    EXPECT_EQ(tx->description, "Cafe");
    EXPECT_EQ(tx->account, "B");
    EXPECT_EQ(tx->type, "expense") << "a type of the other direction is refused";
    EXPECT_EQ(tx->notes, "work lunch") << "the fields the user owns still change";
    // The undo label uses the description as saved, Cafe, not the one typed into the form.
    EXPECT_EQ(rig.owner.undo(), "Edit “Cafe”") << "the step is named after the row as saved";
    // The editor offers only the four types of the row's own direction.
    EXPECT_EQ(rig.call("transaction_editor", json::Object{{"id", "fed"}})["types"].asArray().size(), 4u)
        << "money out offers expense, sent, invest and save";
}

TEST(TransactionCommands, RefusedSavesAnswerTheMessageAndWriteNothing) {
    TransactionsRig rig;
    const json::Value form = rig.call("transaction_editor")["form"];
    // A new form defaults to A, skipping the connected account B.
    EXPECT_EQ(form["account"].asString(), "A") << "the first manual account";
    struct Row { std::string amount, description, message; };
    // Trace of the amount rules: "10.005" has three decimal places, and "1000000000000.01" is one
    // cent over the stated limit.
    const std::vector<Row> rows{
        {"", "Shop", "Missing amount."},
        {"abc", "Shop", "Amount must be a positive number."},
        {"0", "Shop", "Amount must be a positive number."},
        {"10.005", "Shop", "Enter the amount to the cent, with at most two decimal places."},
        {"1000000000000.01", "Shop", "That is larger than Oxbel can record exactly, which is at most $1,000,000,000,000.00."},
        {"12", "  ", "Missing description."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.amount + "/" + row.description);
        json::Value typed = withField(withField(form, "amount", json::Value(row.amount)), "description",
                                      json::Value(row.description));
        // These refusals come back as successful replies carrying an error field, which is why
        // call does not flag them.
        EXPECT_EQ(rig.call("transaction_save", json::Object{{"form", typed}})["error"].asString(), row.message);
    }
    EXPECT_EQ(rig.store.writes, 0);
    EXPECT_FALSE(rig.owner.canUndo());
    // A form that is not an object fails the call itself.
    EXPECT_FALSE(rig.table.invoke("transaction_save", json::Object{{"form", "not a form"}}));
}

TEST(TransactionCommands, SaveAndAddAnotherKeepsTypeDateAccountAndProfile) {
    TransactionsRig rig;
    // An empty id opens the editor for a new row.
    json::Value form = rig.call("transaction_editor", json::Object{{"id", ""}})["form"];
    // Choosing the Income category also brings that category's profile into the form.
    form = rig.call("transaction_editor_update", json::Object{{"form", form}, {"category", "Income"}})["form"];
    EXPECT_EQ(form["profile"].asString(), "Contractor") << "the category's profile comes with it";
    form = withField(withField(form, "amount", json::Value("10.10")), "description", json::Value("Bakery"));
    json::Value saved = rig.call("transaction_save", json::Object{{"form", form}, {"another", true}});
    EXPECT_EQ(saved["toast"].asString(), "Transaction added. Next one.");
    const ledger::TxPtr added = rig.row(saved["id"].asString());
    ASSERT_TRUE(added);
    // "10.10" is stored as the number 10.1.
    EXPECT_EQ(added->amount, 10.1);
    EXPECT_EQ(rig.owner.state()->transactions->front(), added) << "new rows go first";
    const json::Value& next = saved["next"]["form"];
    EXPECT_EQ(next["type"].asString(), "expense");
    // The next form keeps the date, which is the rig clock's day.
    EXPECT_EQ(next["date"].asString(), "2025-01-20");
    EXPECT_EQ(next["account"].asString(), "A");
    EXPECT_EQ(next["profile"].asString(), "Contractor");
    EXPECT_EQ(next["amount"].asString(), "");
    EXPECT_EQ(next["description"].asString(), "");
    EXPECT_NE(next["category"].asString(), "Income") << "an expense goes back to the default expense category";
    EXPECT_EQ(rig.store.writes, 1) << "one save for one change";
    // Undo and redo both report the same step label.
    EXPECT_EQ(rig.owner.undo(), "Add “Bakery”");
    EXPECT_EQ(rig.owner.redo(), "Add “Bakery”");
}

TEST(TransactionCommands, DeletingOneSideOfAPairAndUndoingIt) {
    TransactionsRig rig;
    // Deleting the bank-fed row is refused.
    EXPECT_FALSE(rig.table.invoke("transaction_delete", json::Object{{"id", "fed"}})) << "still fed by the bank";
    json::Value done = rig.call("transaction_delete", json::Object{{"id", "out"}});
    // Deleting one side of a pair turns the other side into a plain received row with an empty
    // pair id.
    EXPECT_EQ(done["toast"].asString(), "Transaction deleted. The other side is now Received or Sent. Undo restores both.");
    EXPECT_FALSE(rig.row("out"));
    EXPECT_EQ(rig.row("in")->type, "received");
    EXPECT_EQ(rig.row("in")->transferPairId, "");
    // One undo restores the deleted row and the pair id on its partner.
    EXPECT_EQ(rig.owner.undo(), "Delete “To saver”");
    ASSERT_TRUE(rig.row("out"));
    EXPECT_EQ(rig.row("in")->transferPairId, "tp_out_in") << "one undo brings both sides and the pair back";
}

TEST(TransactionCommands, RefusalsAnswerTheCoresMessageAndChangeNothing) {
    TransactionsRig rig;
    struct Row { const char* command; const char* args; const char* error; };
    const Row rows[] = {
        {"transaction_delete", R"({"id":"fed"})",
         "Synced from your bank, so it can\u2019t be deleted here. Remove the account in Settings to remove it."},
        {"transaction_delete", R"({"id":"gone"})", "That transaction no longer exists."},
        {"transaction_detail", R"({"id":"gone"})", "That transaction no longer exists."},
        {"transaction_link", R"({"id":"sent","other":"gone"})", "That transaction no longer exists."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " " + row.args);
        Reply reply = rig.table.invokeText(row.command, row.args);
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error(), row.error);
    }
    // No refusal wrote anything to the store.
    EXPECT_EQ(rig.store.writes, 0);
}

TEST(TransactionCommands, LinkChoicesLinkAndUnlink) {
    TransactionsRig rig;
    json::Value link = rig.call("transaction_editor", json::Object{{"id", "sent"}})["link"];
    ASSERT_EQ(link["choices"].asArray().size(), 1u);
    // Each choice label joins the date, account name, description and signed amount with middle
    // dots.
    EXPECT_EQ(link["choices"].asArray()[0]["label"].asString(), "2025-01-09 \u00b7 Saver \u00b7 Refund \u00b7 +$60.00");
    // fed is refused as a link target for sent.
    EXPECT_FALSE(rig.table.invoke("transaction_link", json::Object{{"id", "sent"}, {"other", "fed"}}));
    rig.call("transaction_link", json::Object{{"id", "sent"}, {"other", "loose"}});
    // Linking gives both rows the same new, non-empty pair id.
    EXPECT_EQ(rig.row("sent")->transferPairId, rig.row("loose")->transferPairId);
    EXPECT_NE(rig.row("sent")->transferPairId, "");
    EXPECT_TRUE(rig.call("transaction_editor", json::Object{{"id", "sent"}})["link"]["paired"].asBool());
    // Unlinking from either side, here loose, clears the pair id on both rows.
    rig.call("transaction_unlink", json::Object{{"id", "loose"}});
    EXPECT_EQ(rig.row("sent")->transferPairId, "");
    EXPECT_EQ(rig.row("loose")->transferPairId, "");
    // Undo pops the steps in reverse order, unlink first and then link.
    EXPECT_EQ(rig.owner.undo(), "Unlink transfer");
    EXPECT_EQ(rig.owner.undo(), "Link transfer");
}

TEST(TransactionCommands, ViewStateKeepsFiltersResetsStaleOnesAndPages) {
    TransactionsRig rig;
    json::Value view = rig.call("transactions_view");
    // On the rig's January day, the default financial year reads as 2024.
    EXPECT_EQ(view["filters"]["fy"].asString(), "2024") << "the current financial year by default";
    EXPECT_EQ(view["badge"].asNumber(), 0);
    EXPECT_EQ(view["totals"]["caption"].asString(), "Totals");

    // Stores a filter that names no existing account, so the next view must treat it as stale.
    rig.call("view_state_set", json::Object{{"key", "transactions.account"}, {"value", "deleted-account"}});
    view = rig.call("transactions_view", json::Object{{"changes", json::Object{{"month", "2025-01"}}}});
    EXPECT_EQ(view["filters"]["account"].asString(), "");
    // The stale filter is cleared both in the view and in the stored view state.
    EXPECT_EQ(rig.call("view_state_get", json::Object{{"key", "transactions.account"}}).asString(), "")
        << "the reset is written back";
    // The badge counts the one active filter left, the month.
    EXPECT_EQ(view["badge"].asNumber(), 1);

    view = rig.call("transactions_view", json::Object{{"changes", json::Object{{"fy", ""}}}});
    // Setting fy clears the month filter, even when the new value is an empty string.
    EXPECT_EQ(view["filters"]["month"].asString(), "") << "choosing a year clears the month";

    // Trace of paging over 5 rows with offset 2 and limit 2. The view shows rows 3 and 4, previous
    // is 2 - 2 = 0, and next is 2 + 2 = 4.
    view = rig.call("transactions_view", json::Object{{"offset", 2}, {"limit", 2}});
    EXPECT_EQ(view["rows"].asArray().size(), 2u);
    EXPECT_EQ(view["page"]["label"].asString(), "3\u20134 of 5");
    EXPECT_EQ(view["page"]["previous"].asNumber(), 0);
    EXPECT_EQ(view["page"]["next"].asNumber(), 4);

    // An unknown filter key is refused, and so is an fy that is not text.
    EXPECT_FALSE(rig.table.invoke("transactions_view", json::Object{{"changes", json::Object{{"sql", "x"}}}}));
    EXPECT_FALSE(rig.table.invoke("transactions_view", json::Object{{"changes", json::Object{{"fy", 2024}}}}));
}

TEST(TransactionCommands, ProfilePillFilesTheRowWithoutAnUndoEntry) {
    TransactionsRig rig;
    // The profile pill writes once to the store but records no undo step.
    rig.call("transaction_set_profile", json::Object{{"id", "loose"}, {"profile", "Contractor"}});
    EXPECT_EQ(rig.row("loose")->profile, "Contractor");
    EXPECT_FALSE(rig.owner.canUndo());
    EXPECT_EQ(rig.store.writes, 1);
    // A profile that does not exist is refused.
    EXPECT_FALSE(rig.table.invoke("transaction_set_profile", json::Object{{"id", "loose"}, {"profile", "x"}}));
}

TEST(TransactionCommands, DateFormatCyclesAndIsStored) {
    TransactionsRig rig;
    std::vector<std::string> seen;
    // Starting from the default, four presses give dmy, mdy, slash and iso in turn. A fifth press
    // wraps to dmy and stores it under oxbel_date_format.
    for (int i = 0; i < 4; ++i) seen.emplace_back(rig.call("date_format_next")["id"].asString());
    EXPECT_EQ(seen, (std::vector<std::string>{"dmy", "mdy", "slash", "iso"}));
    rig.call("date_format_next");
    EXPECT_EQ(rig.preferences.values["oxbel_date_format"], "dmy");
    EXPECT_EQ(rig.call("transactions_view")["dateFormat"]["tooltip"].asString(),
              "Date format: Day first (How dates are written in Australia). Click to change.");
}

}  // namespace
}  // namespace oxbel::api
