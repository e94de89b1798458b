/*
 * Tests how account references are resolved. normaliseAccountReferences rewrites account names to
 * ids across transactions, holdings and pledges, but only where exactly one account has that name.
 * Rows it does not change keep their pointers, and a document with nothing to map comes back
 * unchanged. ghostNames lists references that match no account id. accountsWorthKeeping chooses
 * which existing accounts to keep alongside proposed ones.
 */
#include "core/ledger/references.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::ledger {
namespace {

using testing::ledgerFrom;
using testing::ledgerOf;

TEST(References, NamesBecomeIdsOnlyWhenOneAccountHasThem) {
    LedgerPtr ledger = ledgerFrom(R"(
        account s1 {"name": "Savings Jar"}
        account m1 {"name": "Main"}
        account m2 {"name": "Main"}
        t1 - expense  - "Savings Jar"
        t2 - transfer - Main {"fromAccount": "Main", "toAccount": "Savings Jar"}
        t3 - save     - s1   {"toAccount": "Savings Jar"}
        t4 - expense  - Unassigned
        t5 - expense  - m1
        record holdings h1 {"account": "Savings Jar"}
        record holdings h2 {"account": "Elsewhere"}
        record pledges  p1 {"from": "Savings Jar"})");
    // Each reference field is matched against account names and replaced by the id when exactly
    // one account has that name.
    LedgerPtr next = normaliseAccountReferences(ledger);
    const auto& txs = items(next->transactions);
    EXPECT_EQ(txs[0]->account, "s1");
    EXPECT_EQ(txs[1]->account, "Main");  // two accounts are called Main
    EXPECT_EQ(txs[1]->toAccount, "s1");
    EXPECT_EQ(txs[2], items(ledger->transactions)[2]);  // a save names a savings account
    // "Unassigned" and a reference that is already an id come back as the same pointers.
    EXPECT_EQ(txs[3], items(ledger->transactions)[3]);
    EXPECT_EQ(txs[4], items(ledger->transactions)[4]);
    // Holdings and pledges are mapped too; the unknown "Elsewhere" leaves h2 untouched.
    EXPECT_EQ(items(next->holdings)[0]->data["account"].asString(), "s1");
    EXPECT_EQ(items(next->holdings)[1], items(ledger->holdings)[1]);
    EXPECT_EQ(items(next->pledges)[0]->data["from"].asString(), "s1");

    // Nothing left to map: the very same document comes back.
    EXPECT_EQ(normaliseAccountReferences(next), next);
    // Without any accounts, or without a transaction list, the same document comes back.
    LedgerPtr noAccounts = ledgerOf(R"({"transactions": [{"account": "Main"}]})");
    EXPECT_EQ(normaliseAccountReferences(noAccounts), noAccounts);
    LedgerPtr missing = ledgerOf(R"({"accounts": [{"id": "a"}]})");  // no transaction list at all
    EXPECT_EQ(normaliseAccountReferences(missing), missing);
}

TEST(References, GhostNamesAreCountedPerTransactionInLocaleOrder) {
    // Main is an account's name rather than its id, so a reference to it is still listed. A
    // connection's label, "Unassigned" and an empty value are not.
    auto ledger = ledgerOf(R"({
        "accounts": [{"id": "a1", "name": "Main"}],
        "apiConnections": [{"id": "c1", "label": "Up feed"}],
        "transactions": [
            {"account": "zeta"}, {"account": "Émile"}, {"account": "apple", "fromAccount": "apple"},
            {"account": "a1", "fromAccount": "apple"}, {"account": "Unassigned"}, {"account": ""},
            {"account": "Up feed"}, {"account": "Main"}
        ]})");
    // apple appears twice within one transaction but counts once there, then once more as the
    // fromAccount of another. Locale order places Émile between apple and Main.
    EXPECT_EQ(ghostNames(*ledger), (std::vector<GhostName>{{"apple", 2}, {"Émile", 1}, {"Main", 1}, {"zeta", 1}}));
}

// Existing accounts are kept when a transaction uses them by id or name, including a transfer's
// toAccount, or when they carry bankAccountId, balance or balanceDate. Unused CBA and Cash are
// dropped. The kept accounts come first in their stored order, then each proposal that does not
// repeat a kept name.
TEST(References, AccountsWorthKeepingWhenProposalsAreOffered) {
    auto ledger = ledgerOf(R"({
        "accounts": [
            {"id": "a1", "name": "CBA"}, {"id": "a2", "name": "Used"}, {"id": "a3", "name": "ByName"},
            {"id": "a4", "name": "Fed", "bankAccountId": "x"}, {"id": "a5", "name": "Rich", "balance": 5},
            {"id": "a6", "name": "Dated", "balanceDate": "2024-01-01"}, {"id": "a7", "name": "Cash"}
        ],
        "transactions": [{"account": "a2"}, {"type": "transfer", "account": "x", "toAccount": "ByName"}]
    })");
    std::vector<AccountPtr> proposals{testing::accountOf(R"({"name": "cash "})"),
                                      testing::accountOf(R"({"name": "Used"})"),
                                      testing::accountOf(R"({"name": "Everyday"})")};
    std::vector<std::string> names;
    for (const AccountPtr& a : accountsWorthKeeping(*ledger, proposals)) names.push_back(a->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Used", "ByName", "Fed", "Rich", "Dated", "cash ", "Everyday"}));
    // With no proposals, every existing account is returned.
    EXPECT_EQ(accountsWorthKeeping(*ledger, {}).size(), 7u);
}

}  // namespace
}  // namespace oxbel::ledger
