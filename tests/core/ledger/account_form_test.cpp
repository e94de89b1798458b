/*
 * Pins saveAccountForm, which checks a bank account form against a ledger and returns either an
 * error message or a new ledger with the account added or edited. The first check to fail gives
 * the message, so a missing bank hides a bad name and a bad due day hides a bad balance. A saved
 * account takes its short code and colour from its bank in the settings, drops fields its kind
 * does not use, and keeps the bank's balance when it is connected.
 */
#include "core/ledger/account_form.hpp"

#include <gtest/gtest.h>

#include "core/ledger/accounts.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::ledger {
namespace {

using testing::ledgerFrom;

// Fixes today, so "11/03/2025" is in the future and "10/03/2025" is not.
constexpr std::string_view kToday = "2025-03-10";

// Two banks in settings; s1 already holds the name "Spending" at bank:a, and fed is connected,
// with a balance of 77 dated 2025-01-01.
LedgerPtr twoBanks() {
    return ledgerFrom(R"(
        settings {"banks": [{"id": "bank:a", "name": "Alpha", "short": "ALP", "color": "#111111"}, {"id": "bank:b", "name": "Beta", "short": "BET", "color": "#222222"}]}
        account s1 {"name": "Spending", "bankId": "bank:a", "short": "ALP", "color": "#111111"}
        account fed {"name": "Fed", "bankId": "bank:a", "connectionId": "c1", "balance": 77, "balanceDate": "2025-01-01"}
        t1 2025-01-05 expense 5 s1
        t2 2025-02-05 expense 5 s1)");
}

// An empty id makes a new account; the other defaults, a debit kind and a balance of "0", pass
// every later check, so each case breaks only the field it names.
AccountForm form(std::string bankId, std::string name) {
    return AccountForm{"", std::move(bankId), std::move(name), "", "debit", "", "0", ""};
}

TEST(AccountForm, ChecksInTheOrderTheFormReads) {
    struct Case {
        const char* name;
        AccountForm form;
        const char* error;  // "" when the form saves
    };
    // Copies the form, applies one change to the copy and returns it, so cases can be built
    // inline.
    auto with = [](AccountForm f, auto change) {
        change(f);
        return f;
    };
    // Names are trimmed and compared without case within one bank, so " spending " clashes at
    // bank:a but "Spending" is free at bank:b. Length counts characters, not bytes: a hundred "é"
    // take 200 bytes and still save. A balance with three decimals is refused, and the starting
    // date may be today but not tomorrow.
    const Case cases[] = {
        {"no bank chosen", form("", "New"), "Choose the bank this account is with."},
        {"a bank that is gone", form("bank:zzz", "New"), "Choose the bank this account is with."},
        {"no bank beats a bad name", form("", ""), "Choose the bank this account is with."},
        {"empty name", form("bank:a", "  "), "Enter an account name."},
        {"Spending at another bank", form("bank:b", "Spending"), ""},
        {"Spending again at the same bank", form("bank:a", " spending "), "This bank already has an account called \"spending\"."},
        {"the reserved name", form("bank:a", " Unassigned "),
         "\"Unassigned\" is how Oxbel marks a transaction with no account, so an account cannot be called that."},
        {"a tab inside the name", form("bank:a", "Every\tday"),
         "An account name cannot hold tabs, line breaks or other control characters."},
        {"ten thousand characters", form("bank:a", std::string(10000, 'x')), "An account name can be at most 100 characters."},
        {"a hundred accented characters", form("bank:a", [] { std::string s; for (int i = 0; i < 100; ++i) s += "é"; return s; }()), ""},
        {"due day 0", with(form("bank:a", "Card"), [](auto& f) { f.kind = "credit"; f.dueDay = "0"; }),
         "Enter the due day as a day of the month, 1 to 31."},
        {"due day 32", with(form("bank:a", "Card"), [](auto& f) { f.kind = "credit"; f.dueDay = "32"; }),
         "Enter the due day as a day of the month, 1 to 31."},
        {"due day x", with(form("bank:a", "Card"), [](auto& f) { f.kind = "credit"; f.dueDay = "x"; }),
         "Enter the due day as a day of the month, 1 to 31."},
        {"due day 31", with(form("bank:a", "Card"), [](auto& f) { f.kind = "credit"; f.dueDay = "31"; }), ""},
        {"a debit account ignores the due day", with(form("bank:a", "Debit"), [](auto& f) { f.dueDay = "x"; }), ""},
        {"a bad due day comes before a bad balance",
         with(form("bank:a", "Card"), [](auto& f) { f.kind = "credit"; f.dueDay = "40"; f.balance = "abc"; }),
         "Enter the due day as a day of the month, 1 to 31."},
        {"balance left empty", with(form("bank:a", "New"), [](auto& f) { f.balance = " "; }),
         "Enter the starting balance. Enter 0 if the account started empty."},
        {"balance to a tenth of a cent", with(form("bank:a", "New"), [](auto& f) { f.balance = "12.345"; }),
         "Enter the starting balance as an amount, like 1250.00."},
        {"balance dated tomorrow", with(form("bank:a", "Card"), [](auto& f) { f.kind = "credit"; f.balance = "-420.00"; f.balanceDate = "11/03/2025"; }),
         "The starting date cannot be in the future."},
        {"balance dated today", with(form("bank:a", "Card"), [](auto& f) { f.kind = "credit"; f.balance = "-420.00"; f.balanceDate = "10/03/2025"; }), ""},
        {"a date that does not exist", with(form("bank:a", "New"), [](auto& f) { f.balanceDate = "31/02/2025"; }),
         "Enter the day that balance was true, as dd/mm/yyyy."},
    };
    const LedgerPtr ledger = twoBanks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto saved = saveAccountForm(ledger, c.form, kToday, "new1");
        // A non-empty expected message means the save must fail with exactly that text.
        if (*c.error) {
            ASSERT_FALSE(saved);
            EXPECT_EQ(saved.error(), c.error);
        } else {
            EXPECT_TRUE(saved) << saved.error();
        }
    }
}

TEST(AccountForm, ANewAccountIsWrittenIntoTheChosenBank) {
    AccountForm f = form("bank:b", "  Card  ");
    f.kind = "credit";
    f.dueDay = "15";
    f.note = " Bills ";
    // A dollar sign and a thousands comma are accepted, so "$1,250" saves as 1250, and the
    // dd/mm/yyyy date is stored as 2025-03-01.
    f.balance = "$1,250";
    f.balanceDate = "01/03/2025";
    auto saved = saveAccountForm(twoBanks(), f, kToday, "new1");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->accountId, "new1");
    EXPECT_EQ(saved->bankId, "bank:b");
    AccountPtr a = findAccount(items(saved->ledger->accounts), "new1");
    ASSERT_TRUE(a);
    // Name and note are stored trimmed.
    EXPECT_EQ(a->name, "Card");
    EXPECT_EQ(a->note, "Bills");
    EXPECT_EQ(a->type, "bank");
    EXPECT_EQ(a->kind, "credit");
    EXPECT_EQ(a->dueDay, 15);
    EXPECT_EQ(a->balance, 1250);
    EXPECT_EQ(a->balanceDate, "2025-03-01");
    EXPECT_EQ(a->bankId, "bank:b");
    EXPECT_EQ(a->shortCode, "BET");  // the bank's bubble and colour
    EXPECT_EQ(a->color, "#222222");
    // A hand-made account carries no connection and no balance reported by a bank.
    EXPECT_TRUE(a->data["connectionId"].isNull());
    EXPECT_TRUE(a->data["apiBalance"].isNull());
}

TEST(AccountForm, EditingMovesTheAccountAndResetsWhatTheKindDoesNotHave) {
    const LedgerPtr ledger = twoBanks();
    AccountForm f = form("bank:b", "Spending");
    // A set id edits that account, so the new id passed in goes unused and the account count stays
    // the same.
    f.id = "s1";
    f.kind = "save";
    f.dueDay = "12";  // only a credit card keeps a due day
    f.balance = "-40";
    auto saved = saveAccountForm(ledger, f, kToday, "unused");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(items(saved->ledger->accounts).size(), items(ledger->accounts).size());
    AccountPtr a = findAccount(items(saved->ledger->accounts), "s1");
    // The save kind becomes the account type and removes kind and due day; an empty balance date
    // removes balanceDate.
    EXPECT_EQ(a->type, "save");
    EXPECT_TRUE(a->data["kind"].isNull());
    EXPECT_TRUE(a->data["dueDay"].isNull());
    EXPECT_EQ(a->balance, -40);
    EXPECT_TRUE(a->data["balanceDate"].isNull());
    // Moving to bank:b also takes bank:b's short code.
    EXPECT_EQ(a->bankId, "bank:b");
    EXPECT_EQ(a->shortCode, "BET");
}

TEST(AccountForm, AConnectedAccountKeepsTheBanksBalance) {
    AccountForm f = form("bank:a", "Fed");
    f.id = "fed";
    // A connected account's balance text is never checked, so unreadable text saves, and the
    // balance and its date stay as the bank gave them.
    f.balance = "not read";
    auto saved = saveAccountForm(twoBanks(), f, kToday, "unused");
    ASSERT_TRUE(saved) << saved.error();
    AccountPtr a = findAccount(items(saved->ledger->accounts), "fed");
    EXPECT_EQ(a->balance, 77);
    EXPECT_EQ(a->balanceDate, "2025-01-01");
}

}  // namespace
}  // namespace oxbel::ledger
