/*
 * Tests for triage. suggestProfile proposes a profile from the rows on the card's account, and
 * accountKey gives the key those rows are matched on. deckAccount validates and makes accounts
 * named during the deck. applyTriage writes the chosen account ids into waiting rows and returns
 * the new ledger with a toast, or nothing when there are no decisions, and adds only the new
 * accounts some decision chose.
 */
#include "core/review/triage.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::review {
namespace {

using testing::txLine;

// Builds a one-line expense with a fixed date and amount, on the given account and with the given
// profile.
std::string profileRow(std::string_view id, std::string_view account, std::string_view profile) {
    return std::string(id) + " 2025-03-01 expense 5 " + std::string(account) + R"( {"profile":")" + std::string(profile) + "\"}";
}

TEST(Triage, AProfileIsSuggestedOnlyOnEnoughOfOneAccountsRows) {
    struct Row {
        const char* name;
        std::vector<std::string> profiles;  // of the other rows on the card's account
        TriageDecisions decisions;
        const char* suggested;  // "" for none
    };
    // The cases bound the rule: 3 of 4 (0.75) suggests, 3 of 5 (0.6) does not, and two agreeing
    // rows are too few. Decisions map row ids to profiles and override the stored Unassigned of r0
    // to r2, giving 3 of 3.
    const std::vector<Row> rows = {
        {"3 of 4 suggests it", {"Business", "Business", "Personal", "Business"}, {}, "Business"},
        {"2 of 2 is too few", {"Business", "Business"}, {}, ""},
        {"3 of 5 is only 0.6", {"Business", "Business", "Business", "Personal", "Personal"}, {}, ""},
        {"unassigned rows are no evidence", {"Business", "Business", "Unassigned", "Unassigned"}, {}, ""},
        {"the deck's choices count", {"Unassigned", "Unassigned", "Unassigned"},
         {{"r0", "Business"}, {"r1", "Business"}, {"r2", "Business"}}, "Business"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<ledger::TxPtr> txs;
        for (std::size_t i = 0; i < row.profiles.size(); ++i)
            txs.push_back(txLine(profileRow("r" + std::to_string(i), "A", row.profiles[i])));
        // The row on account B is never counted, whatever its profile.
        txs.push_back(txLine(profileRow("other", "B", "Personal")));
        // " a " keys like A because account names are trimmed and lower-cased, as the accountKey
        // test shows.
        const ledger::TxPtr card = txLine(profileRow("card", " a ", "Unassigned"));  // the same account key
        txs.push_back(card);
        auto suggestion = suggestProfile(txs, row.decisions, *card);
        EXPECT_EQ(suggestion ? suggestion->profile : "", row.suggested);
    }
}

TEST(Triage, TheBanksAccountIdOutranksTheAccountName) {
    // A bank account id outranks the name and keys as "bank:" plus the id. Otherwise the name is
    // lower-cased under "name:", and a row with no account has an empty key.
    EXPECT_EQ(accountKey(*txLine(R"(t 2025-03-01 expense 5 Everyday {"bankAccountId":"up-1"})")), "bank:up-1");
    EXPECT_EQ(accountKey(*txLine("t 2025-03-01 expense 5 Everyday")), "name:everyday");
    EXPECT_EQ(accountKey(*txLine("t 2025-03-01 expense 5 -")), "");
}

TEST(Triage, ApplyingFillsOnlyWhatWaitsAndAddsOnlyTheNewAccountsChosen) {
    auto ledger = testing::ledgerFrom(R"(
        account A {"name": "Everyday"}
        a - expense  5 Unassigned
        b - transfer 5 - {"fromAccount": "Unassigned", "toAccount": "A"}
        c - expense  5 Unassigned
        d - expense  5 Unassigned)");
    // deckAccount takes the typed name, the new id, the ledger and the accounts already made in
    // this deck, so the second name is also checked against Saver.
    auto saver = deckAccount("Saver", "N1", *ledger, {});
    auto never = deckAccount("Never used", "N2", *ledger, {*saver});
    ASSERT_TRUE(saver && never);
    // All four rows wait for an account, including b, whose fromAccount is Unassigned.
    EXPECT_EQ(triageQueue(TriageKind::Account, ledger::items(ledger->transactions)).size(), 4u);

    // Decisions map row ids to account ids; for the transfer only the Unassigned side is filled.
    auto applied = applyTriage(ledger, TriageKind::Account, {{"a", "N1"}, {"b", "N1"}, {"c", "Unassigned"}}, {*saver, *never});
    ASSERT_TRUE(applied);
    const auto& txs = ledger::items(applied->ledger->transactions);
    EXPECT_EQ(txs[0]->account, "N1");
    EXPECT_EQ(txs[1]->fromAccount, "N1");
    EXPECT_EQ(txs[1]->toAccount, "A");
    EXPECT_EQ(txs[2]->account, "Unassigned") << "a choice of Unassigned changes nothing";
    EXPECT_EQ(txs[3], ledger::items(ledger->transactions)[3]) << "an undecided row is the same object";
    const auto& accounts = ledger::items(applied->ledger->accounts);
    ASSERT_EQ(accounts.size(), 2u) << "a new account never chosen is not added";
    EXPECT_EQ(accounts[1]->name, "Saver");
    // The toast counts all three decisions, including c's, which changed nothing.
    EXPECT_EQ(applied->toast, "3 transactions filed. Undo is available.");
    // With no decisions, applyTriage returns nothing.
    EXPECT_FALSE(applyTriage(ledger, TriageKind::Account, {}, {*saver}));
}

TEST(Triage, NewAccountNamesAreChecked) {
    auto ledger = testing::ledgerFrom(R"(account A {"name": "Everyday"})");
    auto made = deckAccount("Saver", "N1", *ledger, {});
    ASSERT_TRUE(made);
    struct Row {
        const char* name;
        const char* typed;
        const char* message;  // "" when accepted
    };
    // Names are trimmed before checking. The Unassigned marker is rejected only in its exact case,
    // while clashes with existing accounts, or with ones made in this deck, ignore case and quote
    // the trimmed text.
    const std::vector<Row> rows = {
        {"blank", "  ", "Enter an account name."},
        {"the marker", "Unassigned",
         "\"Unassigned\" is how Oxbel marks a transaction with no account, so an account cannot be called that."},
        {"the marker in lower case", "unassigned", ""},
        {"an existing account in another case", " EVERYDAY ", "There is already an account called \"EVERYDAY\". Choose it from the list, or name this one differently."},
        {"one made in this deck", "saver", "There is already an account called \"saver\". Choose it from the list, or name this one differently."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each name is checked as the deck's second new account, with Saver already made.
        auto result = deckAccount(row.typed, "N2", *ledger, {*made});
        // Success holds a value and failure holds the message.
        EXPECT_EQ(result ? "" : result.error(), row.message);
    }
}

}  // namespace
}  // namespace oxbel::review
