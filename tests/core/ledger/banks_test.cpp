/*
 * Checks how accounts are gathered into bank groups, how a bank's name and bubble are checked, and
 * how banks are added, edited, moved between and removed. Ledgers come from text lines, where each
 * account line adds an account and settings lines supply banks and connections. Every operation
 * returns a ledger pointer that is the same one when nothing changed, so the tests detect no-ops
 * by comparing pointers.
 */
#include "core/ledger/banks.hpp"

#include <gtest/gtest.h>

#include "core/ledger/accounts.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::ledger {
namespace {

using testing::ledgerFrom;

// Keeps account order, so group membership is compared as an ordered list.
std::vector<std::string> idsOf(const std::vector<AccountPtr>& accounts) {
    std::vector<std::string> ids;
    for (const AccountPtr& a : accounts) ids.push_back(a->id);
    return ids;
}

TEST(BankGroups, ExplicitBanksFirstThenImpliedGroupsByConnectionOrShortCode) {
    auto ledger = ledgerFrom(R"(
        account a1 {"name": "Everyday", "short": "WBC"}
        account a2 {"name": "Bills", "bankId": "bank:b1"}
        account a3 {"name": "Card", "short": "WBC", "color": "#123456"}
        account a4 {"name": "Feed one", "short": "UP", "connectionId": "c1", "color": "#abcdef"}
        account a5 {"name": "Feed two", "connectionId": "c1"}
        account a6 {"name": "Lost", "bankId": "bank:gone", "short": "LOST"}
        account a7 {"name": "Other", "connectionId": "c2", "short": "OTH"}
        account a8 {"name": "!!"}
        settings {"banks": [{"id": "bank:b1", "name": "My Bank", "short": "MYB"}, {"id": "bank:b2", "name": "Empty", "short": "EMP", "color": "#000"}]}
        settings {"apiConnections": [{"id": "c1", "label": "Bank"}, {"id": "c2", "label": "Feedly"}]})");
    auto groups = bankGroups(*ledger);
    // Two explicit banks in settings order come first, then five implied groups in the order their
    // first account appears: WBC (a1, a3), connection c1 (a4, a5), LOST from a6 whose bankId names
    // no bank, connection c2, and "?" for a8, whose name gives no short code.
    ASSERT_EQ(groups.size(), 7u);
    EXPECT_EQ(groups[0].id, "bank:b1");
    // An explicit bank with no colour gets the default #94a3b8.
    EXPECT_EQ(groups[0].color, "#94a3b8");
    EXPECT_EQ(idsOf(groups[0].accounts), (std::vector<std::string>{"a2"}));
    // b2 has no accounts yet is still listed, because explicit banks are always shown.
    EXPECT_TRUE(groups[1].accounts.empty());
    // An account with short code WBC and no bank: Westpac, with the account's colour when set.
    EXPECT_EQ(groups[2].id, "bank:short:WBC");
    EXPECT_EQ(groups[2].name, "Westpac");
    EXPECT_EQ(groups[2].color, "#ef4444");
    EXPECT_EQ(idsOf(groups[2].accounts), (std::vector<std::string>{"a1", "a3"}));
    EXPECT_EQ(groups[3].id, "bank:conn:c1");
    EXPECT_EQ(groups[3].name, "Feed one");  // the label "Bank" names nothing
    // A connection group takes the colour of its first account, a4.
    EXPECT_EQ(groups[3].color, "#abcdef");
    EXPECT_EQ(idsOf(groups[3].accounts), (std::vector<std::string>{"a4", "a5"}));
    EXPECT_EQ(groups[4].id, "bank:short:LOST");
    // Here the connection label is used as the group name.
    EXPECT_EQ(groups[5].name, "Feedly");
    EXPECT_EQ(groups[6].id, "bank:short:?");
    EXPECT_FALSE(groups[6].isExplicit);
}

TEST(BankCheck, FirstFailureWins) {
    auto ledger = ledgerFrom(R"(
        account a1 {"name": "E", "short": "WBC"}
        settings {"banks": [{"id": "bank:b1", "name": "My Bank", "short": "MYB"}]})");
    auto groups = bankGroups(*ledger);
    struct Row { const char* name; const char* bubble; const char* except; std::optional<std::string> error; };
    // Each row fails at its first broken rule. The order is: empty name, control characters, a
    // bubble with no letters or digits, a name already used by any group (trimmed and ignoring
    // case, quoting the stored name, implied groups included), then a bubble already used. The
    // except id lets a bank keep its own name and bubble.
    const Row rows[] = {
        {"  ", "XYZ", "", "Enter the bank's name."},
        {"New\tBank", "XYZ", "", "A bank's name cannot hold tabs, line breaks or other control characters."},
        {"New", "-!", "", "Choose a bubble for the bank."},
        {" my bank ", "XYZ", "", "There is already a bank called \"My Bank\"."},
        {"westpac", "myb", "", "There is already a bank called \"Westpac\"."},
        {"New", "myb", "", "MYB is already the bubble for My Bank."},
        {"My Bank", "MYB", "bank:b1", std::nullopt},
        {"New", "wbc-x", "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(validateBank(row.name, row.bubble, groups, row.except), row.error);
    }
}

TEST(BankOperations, AddEditMoveAndRemove) {
    LedgerPtr ledger = ledgerFrom(R"(
        account a1 {"name": "E", "short": "WBC"}
        account a2 {"name": "F", "short": "WBC"})");
    // The name is trimmed, the bubble "nb 1" becomes NB1, and the new bank gets the default
    // colour.
    LedgerPtr added = addBank(ledger, "bank:n1", "  New Bank ", "nb 1", "");
    auto banks = banksOf(*added);
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(json::stringify(banks[0]->data), R"({"id":"bank:n1","name":"New Bank","short":"NB1","color":"#94a3b8"})");

    // Moving an account makes its target real and takes the bank's bubble and colour.
    LedgerPtr moved = moveAccountToBank(added, "a1", "bank:n1");
    EXPECT_EQ(findAccount(items(moved->accounts), "a1")->bankId, "bank:n1");
    EXPECT_EQ(findAccount(items(moved->accounts), "a1")->shortCode, "NB1");
    // Accounts that were not moved keep the same pointer in the new ledger.
    EXPECT_EQ(findAccount(items(moved->accounts), "a2"), items(added->accounts)[1]);  // untouched
    // An unknown account or an unknown bank leaves the ledger pointer unchanged.
    EXPECT_EQ(moveAccountToBank(added, "zz", "bank:n1"), added);
    EXPECT_EQ(moveAccountToBank(added, "a1", "bank:zz"), added);

    // Editing an implied group makes it real and restyles its accounts.
    LedgerPtr edited = editBank(moved, "bank:short:WBC", " Westpac Choice ", "wbc", "#ff0000");
    auto groups = bankGroups(*edited);
    // The implied WBC group becomes explicit under its old id and lists after n1, which holds a1,
    // while a2 takes the new colour and a stored bankId.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_TRUE(groups[1].isExplicit);
    EXPECT_EQ(groups[1].name, "Westpac Choice");
    EXPECT_EQ(groups[1].accounts[0]->color, "#ff0000");
    EXPECT_EQ(groups[1].accounts[0]->bankId, "bank:short:WBC");
    // The bank is already explicit, so there is nothing to do.
    EXPECT_EQ(makeBankReal(edited, "bank:short:WBC"), edited);

    // A bank with accounts stays; after its last account moves away it can go.
    EXPECT_EQ(removeBank(edited, "bank:n1"), edited);
    LedgerPtr emptied = moveAccountToBank(edited, "a1", "bank:short:WBC");
    // With a1 moved back, n1 has no accounts and can be removed. The edited WBC bank remains, and
    // removing n1 again changes nothing.
    LedgerPtr removed = removeBank(emptied, "bank:n1");
    ASSERT_NE(removed, emptied);
    EXPECT_EQ(banksOf(*removed).size(), 1u);
    EXPECT_EQ(removeBank(removed, "bank:n1"), removed);
}

}  // namespace
}  // namespace oxbel::ledger
