/*
 * Checks the text of account deletion prompts, and what deleting an account does to its
 * transactions. It also covers bulk deletion of manual accounts, the grouped accounts list in
 * settings, and the warning about transactions dated before an account's starting balance. A
 * deletion prompt is always built from two plans of the same deletion, one that deletes the typed
 * rows and one that keeps them, so it can describe both outcomes. Ledgers come from ledgerFrom
 * lines. In those lines, an upId, bankTxId or connectionId marks data that comes from a bank. The
 * other rows were typed by hand.
 */
#include "core/views/settings_accounts.hpp"

#include <gtest/gtest.h>

#include "core/ledger/accounts.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using ledger::AccountDeletionPlan;
using ledger::LedgerPtr;
using testing::ledgerFrom;

// A fixed timestamp passed to each deletion, so that the ledgers it produces are the same on every
// run.
constexpr const char* kNow = "2025-03-10T01:02:03.456Z";

// Plans the deletion of the account with this id twice, once dropping its transactions and once
// keeping them. It then turns both plans into the prompt. The token is the label of the
// connection, used in the disconnect wording.
DeletionPrompt promptForAccount(const LedgerPtr& ledger, std::string_view id, std::optional<std::string> token = {}) {
    auto account = ledger::findAccount(ledger::items(ledger->accounts), id);
    return deletionPrompt(ledger::planAccountDeletion(*ledger, *account, false),
                          ledger::planAccountDeletion(*ledger, *account, true), token);
}

// The same pairing for a name that appears only on transactions, with no account behind it.
DeletionPrompt promptForName(const LedgerPtr& ledger, std::string_view name) {
    return deletionPrompt(ledger::planNameDeletion(*ledger, name, false), ledger::planNameDeletion(*ledger, name, true), {});
}

// Three typed rows and one transfer to savings, plus a bank row and a holding that go anyway.
LedgerPtr manualWithTransfer() {
    // t1 to t4 are typed by hand and t5 carries an upId. So keeping moves 4 rows, while deleting
    // removes 5: 4 typed and 1 bank.
    return ledgerFrom(R"(
        account del {"name": "Everyday"}
        account sav {"name": "Savings"}
        t1 2025-01-01 expense 5 del
        t2 2025-01-02 expense 6 del
        t3 2025-01-03 expense 7 del
        t4 2025-01-04 transfer 40 del {"fromAccount": "del", "toAccount": "sav"}
        t5 2025-01-05 expense 8 del {"upId": "u1"}
        record holdings h1 {"account": "del"})");
}

TEST(DeletionPrompt, AManualAccountOffersToKeepItsTypedRows) {
    const DeletionPrompt p = promptForAccount(manualWithTransfer(), "del");
    EXPECT_TRUE(p.keepChoice);
    EXPECT_EQ(p.title, "Keep its transactions?");
    EXPECT_EQ(p.actionWord, "Delete");
    // The counts in the message split apart: 4 kept rows, and then the 1 bank row and 1 holding
    // that go whichever choice is made.
    EXPECT_EQ(p.message,
              "Delete \"Everyday\"? It has 4 transactions. Keep them and they move to Unassigned, where you can file "
              "each one into another account. Or delete them with it. Its 1 bank transaction and 1 holding go either "
              "way. This cannot be undone.");
    EXPECT_EQ(p.gateTitle, "Delete \"Everyday\"");
    EXPECT_EQ(p.keepSummary, "\"Everyday\" goes, and its 4 transactions move to Unassigned.");
    EXPECT_EQ(p.keepToast, "4 transactions kept. Open Unassigned to file them into another account.");
    EXPECT_EQ(p.deleteSummary, "\"Everyday\" and its 5 transactions and 1 holding will be deleted. This cannot be undone.");
}

TEST(DeletionPrompt, KeepingFilesTypedRowsUnderUnassignedAndTheTransferSurvivesAsReceived) {
    const LedgerPtr ledger = manualWithTransfer();
    auto account = ledger::findAccount(ledger::items(ledger->accounts), "del");
    // The plan built with true keeps the typed rows.
    const LedgerPtr kept = ledger::applyAccountDeletion(ledger, ledger::planAccountDeletion(*ledger, *account, true), kNow);
    std::map<std::string, std::string> accountOf;
    for (const auto& tx : ledger::items(kept->transactions)) accountOf[std::string(tx->id)] = std::string(tx->account);
    // t5 is missing from the map because its bank row is removed even when the typed rows are
    // kept. The transfer t4 is kept alongside the typed rows.
    EXPECT_EQ(accountOf, (std::map<std::string, std::string>{{"t1", "Unassigned"}, {"t2", "Unassigned"}, {"t3", "Unassigned"}, {"t4", "Unassigned"}}));

    // Deleting outright leaves only the savings side of the transfer.
    const LedgerPtr gone = ledger::deleteAccount(ledger, "del", kNow);
    ASSERT_EQ(ledger::items(gone->transactions).size(), 1u);
    const auto& leg = ledger::items(gone->transactions).front();
    EXPECT_EQ(leg->id, "t4");  // the savings side lives on as money received
    EXPECT_EQ(leg->type, "received");
    EXPECT_EQ(leg->account, "sav");
}

// A connectionId makes this a feed account, so both rows go with it, including t2, which has no
// bankTxId, and no keep choice is offered.
TEST(DeletionPrompt, ABankFeedAccountIsDisconnectedWithoutAKeepChoice) {
    const LedgerPtr ledger = ledgerFrom(R"(
        account fed {"name": "Feed", "connectionId": "c1"}
        t1 2025-01-01 expense 5 fed {"bankTxId": "b1"}
        t2 2025-01-02 expense 6 fed)");
    const DeletionPrompt p = promptForAccount(ledger, "fed", "My Up");
    EXPECT_FALSE(p.keepChoice);
    // No keep choice means no question title.
    EXPECT_EQ(p.title, "");
    EXPECT_EQ(p.actionWord, "Disconnect");
    EXPECT_EQ(p.message,
              "Disconnect \"Feed\"? Its 2 transactions go with it. They come from the bank and can't be kept without "
              "the connection. The My Up token is removed as well. This cannot be undone.");
    EXPECT_EQ(p.gateTitle, "Disconnect \"Feed\"");
    EXPECT_EQ(p.deleteSummary,
              "\"Feed\" will be disconnected. Its 2 transactions go with it. They come from the bank and can't be kept "
              "without the connection. The My Up token is removed as well. This cannot be undone.");
    // With an empty label, the message falls back to a fixed token name rather than leaving a
    // blank.
    EXPECT_EQ(promptForAccount(ledger, "fed", "").message.find("The Up Bank token is removed as well.") != std::string::npos, true);
}

// Each case is a named ledger whose account "del" should give exactly this message. Matched
// transfer pairs have their other side unpaired. A transfer in from another account stays. An
// empty account gets only the short warning.
TEST(DeletionPrompt, PairedAndIncomingTransfersAreToldApart) {
    struct Case {
        const char* name;
        const char* lines;
        const char* message;
    };
    const Case cases[] = {
        {"one pair undone",
         R"(account del {"name": "Old"}
            account oth {"name": "Other"}
            t5 2025-01-01 sent 20 del {"upId": "u5", "transferPairId": "tp_t5_t6", "transferPairMode": "matched"}
            t6 2025-01-01 income 20 oth {"transferPairId": "tp_t5_t6", "transferPairMode": "matched"})",
         "Delete \"Old\"? Its 1 transaction will be deleted too. 1 transfer paired with this account is unpaired, so it "
         "counts again. This cannot be undone."},
        {"two pairs undone",
         R"(account del {"name": "Old"}
            account oth {"name": "Other"}
            a1 2025-01-01 sent 20 del {"upId": "u1", "transferPairId": "tp_a1_b1", "transferPairMode": "matched"}
            b1 2025-01-01 income 20 oth {"transferPairId": "tp_a1_b1", "transferPairMode": "matched"}
            a2 2025-01-02 sent 30 del {"upId": "u2", "transferPairId": "tp_a2_b2", "transferPairMode": "matched"}
            b2 2025-01-02 income 30 oth {"transferPairId": "tp_a2_b2", "transferPairMode": "matched"})",
         "Delete \"Old\"? Its 2 transactions will be deleted too. 2 transfers paired with this account are unpaired, so "
         "they count again. This cannot be undone."},
        {"a transfer in from another account",
         R"(account del {"name": "Old"}
            account oth {"name": "Other"}
            t4 2025-01-01 transfer 9 oth {"fromAccount": "oth", "toAccount": "del"})",
         "Delete \"Old\"? 1 transaction in your other accounts sent money here; it stays. This cannot be undone."},
        {"an empty account",
         R"(account del {"name": "Old"})",
         "Delete \"Old\"? This cannot be undone."},
    };
    for (const Case& c : cases) {
        // Tags each failure with the case name, since all the cases run in one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(promptForAccount(ledgerFrom(c.lines), "del").message, c.message);
    }
}

TEST(DeletionPrompt, ABareNameSaysNoAccountHasIt) {
    // "Old Card" is only the account field on two transactions. No account is called that, so
    // deleting it removes those rows and offers nothing to keep.
    const LedgerPtr ledger = ledgerFrom(R"(
        account oth {"name": "Other"}
        t1 2025-01-01 expense 5 "Old Card" {"upId": "u1"}
        t2 2025-01-02 expense 6 "Old Card" {"upId": "u2"})");
    const DeletionPrompt p = promptForName(ledger, "Old Card");
    EXPECT_FALSE(p.keepChoice);
    EXPECT_EQ(p.message,
              "No account is called \"Old Card\" any more, but some transactions still are. Removing it deletes 2 "
              "transactions. This cannot be undone.");
    // With no keep choice to explain, the summary repeats the full message.
    EXPECT_EQ(p.deleteSummary, p.message);
}

TEST(ManualAccounts, CountsWhatGoesAndLeavesConnectedAccounts) {
    // m1 and m2 are manual and fed is connected. So t2 on fed is not counted, leaving 1
    // transaction, while the holding on m2 is counted.
    const LedgerPtr ledger = ledgerFrom(R"(
        account m1 {"name": "Cash"}
        account m2 {"name": "Jar"}
        account fed {"name": "Feed", "connectionId": "c1"}
        t1 2025-01-01 expense 5 m1
        t2 2025-01-02 expense 6 fed {"upId": "u1"}
        record holdings h1 {"account": "m2"})");
    const json::Value view = manualAccountsJson(*ledger);
    EXPECT_EQ(view["beside"].asString(), "2 accounts and 1 transaction. Connected accounts are not touched.");
    EXPECT_EQ(view["confirmLabel"].asString(), "Delete 2");
    EXPECT_EQ(view["confirmMessage"].asString(),
              "This deletes 2 accounts, 1 transaction, 1 holding, and the receipt images with them. Connected accounts "
              "and anything a bank feeds are untouched. This cannot be undone.");
    EXPECT_EQ(view["gateSummary"].asString(), "2 accounts, 1 transaction, 1 holding will be deleted, with their receipt images. This cannot be undone.");

    // A ledger holding only a connected account has nothing to delete.
    const json::Value none = manualAccountsJson(*ledgerFrom(R"(account fed {"name": "Feed", "connectionId": "c1"})"));
    EXPECT_EQ(none["count"].asNumber(), 0);
    EXPECT_EQ(none["beside"].asString(), "No manual accounts.");
}

TEST(AccountsSection, RowsSayWhereEachAccountGetsItsData) {
    // Each account shows a different source. a2 is an investment, a3 uses the connection of type
    // "up", a4 uses the bankfeed connection, and a5 is a credit card with a note. t1 is filed
    // under a name no account has.
    const LedgerPtr ledger = ledgerFrom(R"(
        settings {"apiConnections": [{"id": "c1", "label": "My Up", "type": "up"}, {"id": "c2", "label": "Feeds", "type": "bankfeed"}]}
        settings {"banks": [{"id": "bank:x", "name": "Xbank", "short": "XB", "color": "#ffffff"}]}
        account a1 {"name": "Everyday", "bankId": "bank:x"}
        account a2 {"name": "Broker", "bankId": "bank:x", "type": "investment"}
        account a3 {"name": "Up", "bankId": "bank:x", "connectionId": "c1"}
        account a4 {"name": "Fed", "bankId": "bank:x", "connectionId": "c2"}
        account a5 {"name": "Card", "bankId": "bank:x", "kind": "credit", "note": "Bills"}
        t1 2025-01-01 expense 5 "Gone Card")");
    // The second argument lists the bank groups to show open, which is why this group's open flag
    // is true.
    const json::Value view = accountsSectionJson(*ledger, {"bank:x"});
    const json::Value& group = view["groups"].asArray()[0];
    EXPECT_EQ(group["name"].asString(), "Xbank");
    EXPECT_EQ(group["ink"].asString(), "#1c2130");  // dark text on a white bubble
    EXPECT_TRUE(group["open"].asBool());
    EXPECT_EQ(group["count"].asString(), "5 accounts");
    std::vector<std::string> details;
    // Each row is flattened to its tag and detail, so the whole group can be compared in one
    // expectation.
    for (const json::Value& row : group["accounts"].asArray()) details.emplace_back(std::string(row["tag"].asString()) + " " + std::string(row["detail"].asString()));
    // The note on a5 takes the place of a source detail.
    EXPECT_EQ(details, (std::vector<std::string>{
                           "Manual Debit · You add transactions, or import a statement",
                           "Manual Investing · Trades are entered or imported. No broker feed exists.",
                           "Connected Debit · My Up · your access token",
                           "Connected Debit · Feeds · updates on Sync banks",
                           "Manual Credit card · Bills",
                       }));
    // Only the investment row at index 1 is expected to allow a file import.
    EXPECT_TRUE(group["accounts"].asArray()[1]["importFile"].asBool());
    ASSERT_EQ(view["ghosts"].asArray().size(), 1u);
    // t1 becomes the one ghost, a group for the name that no account has.
    EXPECT_EQ(view["ghosts"].asArray()[0]["count"].asString(), "1 transaction filed under a name no account has");
}

TEST(AccountEditor, EarlierTransactionsAreCountedBeforeTheStartingDate) {
    // Dates are typed day first. t2 is a transfer into a, so it counts as a transaction on a.
    const LedgerPtr ledger = ledgerFrom(R"(
        account a {"name": "Everyday"}
        account b {"name": "Other"}
        t1 2025-01-01 expense 5 a
        t2 2025-01-02 transfer 5 b {"fromAccount": "b", "toAccount": "a"}
        t3 2025-02-01 expense 5 a)");
    // Nothing is dated before the first transaction's own day, so there is no sentence.
    EXPECT_EQ(earlierTransactionsSentence(*ledger, "a", "01/01/2025"), std::nullopt);
    // A start on t2's day counts only t1: rows on the start day itself are not earlier. The
    // sentence uses the singular.
    EXPECT_EQ(earlierTransactionsSentence(*ledger, "a", "02/01/2025").value_or(""),
              "1 earlier transaction on this account stays in your reports and tax, but no longer changes its balance: "
              "the starting balance already includes it.");
    // Day and month without leading zeros are accepted. This start, the day of t3, counts t1 and
    // t2 but not t3, and the sentence switches to the plural.
    EXPECT_EQ(earlierTransactionsSentence(*ledger, "a", "1/2/2025").value_or(""),
              "2 earlier transactions on this account stay in your reports and tax, but no longer change its balance: "
              "the starting balance already includes them.");
    // A day of 32 is not a date, so there is no sentence, and the typed-date view flags the input
    // as invalid.
    EXPECT_EQ(earlierTransactionsSentence(*ledger, "a", "32/01/2025"), std::nullopt);
    const json::Value typed = typedStartDateJson(*ledger, "a", "32/01/2025");
    EXPECT_TRUE(typed["invalid"].asBool());
}

}  // namespace
}  // namespace oxbel::views
