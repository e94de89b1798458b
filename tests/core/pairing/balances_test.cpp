/*
 * Tests that derive account balances from ledger rows and that turn a card balance into an owing
 * amount, a due date and a status text. Accounts come from JSON via accountOf and transactions
 * from compact text lines via txLines. Each expectation is a figure worked out by hand from those
 * rows. The card test runs one table, each row giving the account, balance, today's date and the
 * expected status, or none.
 */
#include "core/pairing/balances.hpp"

#include <gtest/gtest.h>

#include "core/dates/dates.hpp"
#include "core/money/rounding.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::pairing {
namespace {

using testing::accountOf;
using testing::txLines;

// A's balance of 100 holds at 2024-07-01, so the 30.00 expense dated 06-30 is not applied, while
// the income dated on the balance date itself is. B has no balance date, so every one of its rows
// counts.
TEST(Balances, CountOnlyRowsFromTheBalanceDate) {
    std::vector<ledger::AccountPtr> accounts = {
        accountOf(R"({"id":"A","type":"bank","balance":100,"balanceDate":"2024-07-01"})"),
        accountOf(R"({"id":"B","type":"bank","balance":"10.10"})"),
        accountOf(R"({"id":"T","type":"investment","balance":0})"),
        accountOf(R"({"id":"S","type":"save","balance":5})"),
        accountOf(R"({"id":"U","type":"bank","balance":1,"apiBalance":-250.5})"),
    };
    // As the expectations read them, each line gives id, date, type, amount and account, then an
    // optional JSON object of further fields such as fromAccount or toAccount.
    auto transactions = txLines({
        "e 2024-06-30 expense 30.00 A",  // before A's balance date
        "i 2024-07-01 income 20.00 A",   // on it
        R"(t 2024-07-02 transfer 40.00 A {"fromAccount":"A","toAccount":"B"})",
        R"(v 2024-07-03 invest 40.00 B {"toAccount":"T"})",
        R"(s 2024-07-03 save 0.10 B {"toAccount":"S"})",  // a save enters no account
        "p 2024-07-03 sent 0.1 B",
        "q 2024-07-03 received 0.2 B",
    });
    // T gains the invest row's 40 through its toAccount. S stays at 5 because a save row adds
    // nothing to its target.
    BalanceMap derived = balances(accounts, transactions);
    EXPECT_EQ(derived["A"], 80);     // 100 + 20 − 40
    EXPECT_EQ(derived["B"], 10.1);  // 10.10 + 40 − 40 − 0.10 − 0.10 + 0.20, summed in cents
    EXPECT_EQ(derived["T"], 40);
    EXPECT_EQ(derived["S"], 5);
    // U has no rows, so the derived figure keeps its stored 1. The apiBalance of -250.5 is taken
    // up only by currentBalances.
    EXPECT_EQ(derived["U"], 1);
    EXPECT_EQ(currentBalances(accounts, transactions)["U"], -250.5);
    // Everyday accounts only, the bank's figure where there is one.
    EXPECT_EQ(totalBalance(accounts, transactions), -160.4);  // 80 + 10.10 − 250.50

    // Counts the rows of that account dated before its balance date: only A's 06-30 expense. An
    // account without a balance date gives 0.
    EXPECT_EQ(rowsBeforeBalanceDate(*accounts[0], transactions), 1u);
    EXPECT_EQ(rowsBeforeBalanceDate(*accounts[1], transactions), 0u) << "no balance date";
}

// Here A has no type. The 100 plus the 20 income on the balance date gives 120. The day-before
// expense is counted as an earlier row but is never subtracted.
TEST(Balances, TheBalanceDateExampleIsOneHundredAndTwenty) {
    auto account = accountOf(R"({"id":"A","balance":100,"balanceDate":"2024-07-01"})");
    auto transactions =
        txLines({"e 2024-06-30 expense 30.00 A", "i 2024-07-01 income 20.00 A"});
    EXPECT_EQ(balances({account}, transactions)["A"], 120);
    EXPECT_EQ(rowsBeforeBalanceDate(*account, transactions), 1u);
}

TEST(CreditCardStatus, OwingDueDatesAndTexts) {
    struct Row {
        const char* name;
        const char* account;
        double balance;
        const char* today;
        bool isCard;
        double owing;
        const char* due;  // "" for none
        const char* text;
    };
    // Owing is the negated balance rounded to cents, so -120.004 gives 120.00. Zero or a positive
    // balance means nothing is owed and there is no due date. The due date is the next dueDay on
    // or after today, clamped to the month's last day and rolled into the next month or year once
    // passed. Texts say "today" or "in N day(s)" up to five days, else the date. Only credit-kind
    // accounts that are not of the save type get a status.
    const Row rows[] = {
        {"owing is rounded to cents", R"({"kind":"credit","type":"bank","dueDay":15})", -120.004,
         "2024-07-01", true, 120.00, "2024-07-15", "$120.00 owing, due 15 Jul"},
        {"zero is paid off", R"({"kind":"credit","dueDay":15})", 0, "2024-07-01", true, 0, "",
         "Paid off"},
        {"a credit balance is paid off", R"({"kind":"credit","dueDay":15})", 35, "2024-07-01",
         true, 0, "", "Paid off"},
        {"day 31 falls on February's last day", R"({"kind":"credit","dueDay":31})", -10,
         "2024-02-03", true, 10, "2024-02-29", "$10.00 owing, due 29 Feb"},
        {"a day already past rolls to next month", R"({"kind":"credit","dueDay":5})", -10,
         "2024-12-20", true, 10, "2025-01-05", "$10.00 owing, due 5 Jan"},
        {"due today", R"({"kind":"credit","dueDay":20})", -10, "2024-12-20", true, 10,
         "2024-12-20", "$10.00 owing, due today"},
        {"due in one day", R"({"kind":"credit","dueDay":21})", -10, "2024-12-20", true, 10,
         "2024-12-21", "$10.00 owing, due in 1 day"},
        {"five days is due soon", R"({"kind":"credit","dueDay":25})", -10, "2024-12-20", true,
         10, "2024-12-25", "$10.00 owing, due in 5 days"},
        {"six days is not", R"({"kind":"credit","dueDay":26})", -10, "2024-12-20", true, 10,
         "2024-12-26", "$10.00 owing, due 26 Dec"},
        {"no due day", R"({"kind":"credit","dueDay":null})", -10, "2024-12-20", true, 10, "",
         "$10.00 owing"},
        {"a due day of 32 is none", R"({"kind":"credit","dueDay":32})", -10, "2024-12-20", true,
         10, "", "$10.00 owing"},
        {"a debit account has no card status", R"({"kind":"debit","type":"bank"})", -10,
         "2024-12-20", false, 0, "", ""},
        {"a savings account has no card status", R"({"kind":"credit","type":"save"})", -10,
         "2024-12-20", false, 0, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The ASSERT ends this row when presence differs, before status is dereferenced.
        auto status = creditCardStatus(*accountOf(row.account), row.balance, row.today);
        ASSERT_EQ(status.has_value(), row.isCard);
        if (!status) continue;
        EXPECT_EQ(status->owing, row.owing);
        EXPECT_EQ(status->dueDate.value_or(""), row.due);
        // cardStatusText takes ready-made strings, so the amount is formatted here with two
        // decimals.
        std::string owingText = "$" + money::toFixed(status->owing, 2);
        // The caller formats the date; a short day-month form stands in for it here.
        static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        std::string dateText;
        if (status->dueDate) {
            auto d = *dates::readRealDate(*status->dueDate);
            // d.month is 1-based, so it is shifted by one to index the months array.
            dateText = std::to_string(d.day) + " " + months[d.month - 1];
        }
        EXPECT_EQ(cardStatusText(*status, owingText, dateText), row.text);
    }
}

}  // namespace
}  // namespace oxbel::pairing
