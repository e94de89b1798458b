/*
 * Checks the dashboard's row builders and the quick view against ledgers that ledgerFrom parses
 * from text. Account and settings lines come first, then each transaction line gives id, date,
 * kind, amount, account and optional JSON extras. scanLedger makes one pass over the transactions,
 * and tests hand its newest list, months and balances on to the builders. Expected strings pin the
 * date style, signs, profile defaults and trimming the screens show.
 */
#include <gtest/gtest.h>

#include "core/views/dashboard.hpp"
#include "core/views/quick_view.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using testing::jsonOf;
using testing::ledgerFrom;

TEST(DashboardRecent, NewestSixWithAliasesAccountsAndSigns) {
    const ledger::LedgerData ledger = *ledgerFrom(R"(
        account A {"name": "Everyday"}
        account S {"name": "Saver", "type": "save"}
        settings {"merchants": {"netflix": "Netflix"}}
        0000000000a 2025-03-01 expense  1    A
        0000000000b 2025-03-05 expense  12.5 A {"description": "NETFLIX.COM 1234", "deductible": true, "category": "Subscriptions", "profile": "Unassigned"}
        0000000000c 2025-03-05 income   100  A {"description": "ACME PAY", "profile": "Contractor"}
        0000000000d 2025-03-04 transfer 40   A {"fromAccount": "A", "toAccount": "S"}
        0000000000e 2025-02-01 expense  1    A
        0000000000f 2025-02-02 expense  1    A
        0000000000g 2025-01-01 expense  1    A)");
    const auto& txs = items(ledger.transactions);
    // Seven rows go in and six come out, so the January row is dropped and the oldest one kept is
    // e.
    auto rows = recentRows(scanLedger(txs, "2025-03-10").newest, ledger, "dmy");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].id, "0000000000c");  // same day: created later first
    EXPECT_EQ(rows[0].amount, "+$100.00");
    EXPECT_EQ(rows[0].profileColor, "#fbbf24");
    // The description matches the merchant alias in settings. An Unassigned profile shows no
    // colour, while rows[3], which has no profile, reads as Personal.
    EXPECT_EQ(rows[1].description, "Netflix");
    EXPECT_TRUE(rows[1].deductible);
    EXPECT_EQ(rows[1].amount, "-$12.50");
    EXPECT_EQ(rows[1].profile, "Unassigned");
    EXPECT_EQ(rows[1].profileColor, "");
    EXPECT_EQ(rows[1].dateLong, "5 Mar 2025");
    EXPECT_EQ(rows[1].dateShort, "5 Mar");
    // A transfer shows both account names joined by an arrow, an unsigned amount and the transfer
    // tone.
    EXPECT_EQ(rows[2].account, "Everyday → Saver");
    EXPECT_EQ(rows[2].amount, "$40.00");
    EXPECT_EQ(rows[2].tone, "transfer");
    EXPECT_EQ(rows[3].profile, "Personal");
    EXPECT_EQ(rows[5].id, "0000000000e");
    EXPECT_TRUE(scanLedger({}, "2025-03-10").newest.empty());
}

TEST(DashboardProfiles, CardsAndTheTreeWithItsTrim) {
    // Ten accounts, "Account <i>" short "A<i>", each with <i> hundred in.
    std::string text;
    for (int i = 1; i <= 10; ++i) {
        std::string n = std::to_string(i);
        text += "account acc" + n + R"( {"name": "Account )" + n + R"(", "short": "A)" + n + "\"}\n";
        text += "i" + n + " 2025-03-02 income " + std::to_string(i * 100) + " acc" + n + "\n";
    }
    // x5 names an account by its short code, as older data did.
    const ledger::LedgerData ledger = *ledgerFrom(text + R"(
        x1 2025-03-03 expense  50   acc10
        x2 2025-03-03 expense  70   acc10 {"profile": "Contractor"}
        x3 2025-03-03 expense  99   acc10 {"profile": "Unassigned"}
        x4 2025-03-03 transfer 99   acc10 {"fromAccount": "acc10", "toAccount": "acc9"}
        x5 2025-03-03 expense  5    A1
        x6 2025-03-03 expense  5    -
        x7 2025-02-03 expense  5000 acc10)");
    const auto& txs = items(ledger.transactions);

    std::vector<ledger::TxPtr> march;
    for (const auto& tx : txs)
        if (tx->date.starts_with("2025-03")) march.push_back(tx);
    // In March, Personal has eleven sources: ten accounts, with x5's short code resolving to acc1,
    // plus the row with no account. It is trimmed to the largest eight. acc10 leads with 1000 in,
    // and only the 50 Personal expense goes out; the Contractor, Unassigned and transfer rows are
    // not part of its link. Unassigned makes no branch of its own.
    ProfileTree month = profileTree(march, ledger, "month");
    ASSERT_EQ(month.branches.size(), 2u);
    EXPECT_EQ(month.branches[0].profile, "Personal");
    EXPECT_EQ(month.branches[0].links.size(), 8u);
    EXPECT_EQ(month.branches[0].kept, "kept · 8 accounts");
    EXPECT_EQ(month.branches[0].links[0].accountName, "Account 10");
    EXPECT_EQ(month.branches[0].links[0].tag, "A10");
    EXPECT_EQ(month.branches[0].links[0].flow, "$1,000.00 in · $50.00 out");
    EXPECT_EQ(month.branches[0].links[0].net, "$950.00");
    EXPECT_EQ(month.branches[1].profile, "Contractor");
    EXPECT_EQ(month.branches[1].net, "-$70");
    EXPECT_EQ(month.branches[1].kept, "kept · 1 account");
    EXPECT_EQ(month.trimmed, 3u);  // accounts 1 (with the row naming its short code) and 2, "No account"
    EXPECT_EQ(month.note, "Showing the largest 8 accounts per profile.");
    EXPECT_EQ(profileTree(std::vector<ledger::TxPtr>{}, ledger, "month").note, "Nothing moved in this period.");
    // Over all dates, the February 5,000 expense brings Personal's net down to the short form
    // +$440.
    EXPECT_EQ(profileTree(txs, ledger, "all").branches[0].net, "+$440");

    // Passing the accounts makes the scan fill account balances as well.
    DashboardScan scan = scanLedger(txs, "2025-03-20", *ledger.accounts);
    EXPECT_EQ(scan.accountBalances, pairing::balances(*ledger.accounts, txs));  // the same pass serves both
    EXPECT_FALSE(scan.accountBalances.empty());
    // Cards follow the profile list in settings, so a profile with no rows still gets a card with
    // zero flow. Personal's March figure is 5,500 in less its 60 of expenses, +5,440.
    auto cards = profileCards(scan.profileBalanceCents, scan.months.thisMonth(), ledger::profileList(ledger.settings));
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].name, "Personal");
    EXPECT_EQ(cards[0].balance, "$440.00");  // 5,500 in − 50 − 5 − 5 − 5,000 out
    EXPECT_EQ(cards[0].sub, "+$5,440.00 this month · 14 tx");
    EXPECT_EQ(cards[1].balance, "-$70.00");
    EXPECT_TRUE(cards[1].negative);
    EXPECT_EQ(cards[2].sub, "+$0.00 this month · 0 tx");
}

// Under 1,000 dollars the figure rounds to whole dollars, from 1,000 it shows thousands with one
// decimal, and from 10,000 it shows whole thousands. 9,999.99 dollars takes the one-decimal form
// and prints +$10.0k, while exactly 10,000 prints +$10k and -15,499 prints -$15k.
TEST(DashboardProfiles, ShortSignedAmounts) {
    struct Row {
        std::int64_t cents;
        const char* text;
    };
    const Row rows[] = {{0, "+$0"}, {95049, "+$950"}, {-100000, "-$1.0k"}, {123456, "+$1.2k"},
                        {999999, "+$10.0k"}, {1000000, "+$10k"}, {-1549900, "-$15k"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(shortSignedMoney(row.cents), row.text);
    }
}

TEST(DashboardAccounts, LiveBalancesInkAndDepositCards) {
    const ledger::LedgerData ledger = *ledgerFrom(R"(
        account a {"name": "Grey", "short": "GRY", "color": "#777", "balance": 100, "balanceDate": "2025-01-01"}
        account b {"name": "Up", "short": "UPB", "color": "#767676", "apiBalance": 55.5}
        account c {"name": "Card", "short": "AMEX", "kind": "credit", "dueDay": 10, "balance": -120.004}
        account t {"name": "Tiger Trade", "type": "investment", "color": "#f97316", "apiBalance": 9999}
        account s {"name": "rainy day!", "type": "save"}
        1 2025-01-05 expense 30   a
        2 2025-01-06 invest  40   a {"toAccount": "t"}
        3 2024-12-31 expense 1000 a
        4 2025-01-07 expense 10   b)");
    // Account a starts from 100 on its balance date and drops by the 30 expense and the 40
    // investment after it, reaching 30. The December row before that date is not counted, and the
    // sub line shows the -70 net. Account b shows its API balance as live.
    AccountRows rows =
        accountRows(ledger, pairing::balances(*ledger.accounts, *ledger.transactions), "2025-03-08", "dmy");
    ASSERT_EQ(rows.everyday.size(), 3u);
    EXPECT_EQ(rows.everyday[0].ink, "#000000");
    EXPECT_EQ(rows.everyday[0].balance, "$30.00");
    EXPECT_EQ(rows.everyday[0].sub, "-$70.00 net");
    EXPECT_EQ(rows.everyday[0].kind, "Debit");
    // Ink follows the card colour: #777 takes black and #767676 takes white.
    EXPECT_EQ(rows.everyday[1].ink, "#ffffff");
    EXPECT_EQ(rows.everyday[1].balance, "$55.50");
    EXPECT_EQ(rows.everyday[1].sub, "Live balance");
    // The card's -120.004 shows as 120.00 owing, and with due day 10 and today the 8th, it is due
    // in 2 days.
    EXPECT_EQ(rows.everyday[2].style, "credit");
    EXPECT_EQ(rows.everyday[2].kind, "Credit card");
    EXPECT_EQ(rows.everyday[2].sub, "$120.00 owing, due in 2 days");
    EXPECT_EQ(rows.everyday[2].subTone, "dueSoon");
    ASSERT_EQ(rows.trading.size(), 2u);
    // Investment and save accounts go to the trading list. The save account has no short code, and
    // its tag comes out as RAINY from its name.
    EXPECT_EQ(rows.trading[0].balance, "$40.00");  // derived, never the live figure
    EXPECT_EQ(rows.trading[1].tag, "RAINY");
}

TEST(DashboardView, AnEmptyLedgerShowsZerosAndOpeningBalances) {
    const ledger::LedgerData ledger = *ledgerFrom(R"(
        account a {"name": "Everyday", "balance": 250}
        account t {"name": "Trade", "type": "investment", "balance": 900})");
    json::Value saved = jsonOf(R"({"charts":["monthly","gone","category"]})");
    // With no rows, the first tile shows the everyday account's 250 opening balance rather than
    // the 900 investment balance, and the monthly chart still lists nine months.
    auto view = dashboardView(ledger, {"2025-03-08", "iso", "month", saved});
    ASSERT_TRUE(view) << view.error();
    EXPECT_EQ(view->month, "March 2025");
    EXPECT_EQ(view->flow.segments[0].kind, "neutral");
    EXPECT_EQ(view->metrics[0].value, "$250");
    EXPECT_EQ(view->metrics[1].value, "$0");
    EXPECT_EQ(view->metrics[2].value, "$0");
    EXPECT_EQ(view->categories.empty, "No expenses this month.");
    EXPECT_TRUE(view->recent.empty());
    EXPECT_EQ(view->monthly.size(), 9u);  // July to March
    std::vector<std::string> names;
    for (const auto& r : view->rows) names.push_back(r.name);
    // The saved chart order keeps monthly and category, drops the unknown "gone" and appends goal
    // at the end.
    EXPECT_EQ(names, (std::vector<std::string>{"metrics", "profiles", "charts", "accounts", "trading"}));
    EXPECT_EQ(view->rows[2].order, (std::vector<std::string>{"monthly", "category", "goal"}));
    EXPECT_EQ(view->rows[0].order[3], "Net flow");
    // An impossible date, 30 February, makes the view fail.
    EXPECT_FALSE(dashboardView(ledger, {"2025-02-30", "iso", "month", saved}));
}

TEST(QuickView, OneFinancialYearOfAProfileOrAnAccount) {
    const ledger::LedgerData ledger = *ledgerFrom(R"(
        account a {"name": "Everyday", "balance": 10}
        1 2025-03-01 income  1000 a
        2 2025-03-02 expense 200  a {"category": "Fuel"}
        3 2025-03-03 expense 50   a
        4 2024-03-03 income  70   a {"category": "Transfer"}
        5 2025-03-04 sent    25   b {"profile": "Contractor"})");
    // With no year given and today on 2025-03-10, the view picks FY 2024, which runs from July
    // 2024 to June 2025. The years list holds only years with rows, newest first. Personal counts
    // rows 1 to 3, because row 4 falls in the year before and row 5 belongs to Contractor.
    auto profile = quickView(ledger, "profile", "Personal", std::nullopt, "2025-03-10");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->year, 2024);
    ASSERT_EQ(profile->years.size(), 2u);
    EXPECT_EQ(profile->years[0].label, "FY 2024-25");
    EXPECT_EQ(profile->years[1].label, "FY 2023-24");
    EXPECT_EQ(profile->line, "Profile · 3 transactions");
    // Spending is 200 + 50 = 250 and the net is 1,000 − 250 = 750. The all-time balance adds the
    // 70 from March 2024 to reach 820 without the account's opening 10; the account view includes
    // that 10 and shows 830.
    EXPECT_EQ(profile->figures[0].value, "$1,000.00");
    EXPECT_EQ(profile->figures[4].value, "$250.00");
    EXPECT_EQ(profile->figures[5].value, "$750.00");
    EXPECT_EQ(profile->balanceLabel, "Balance (all time)");
    EXPECT_EQ(profile->balance, "$820.00");
    ASSERT_EQ(profile->topSpending.size(), 2u);
    EXPECT_EQ(profile->topSpending[0], (std::pair<std::string, std::string>{"Fuel", "$200.00"}));
    EXPECT_EQ(profile->topSpending[1].first, "Uncategorised");

    auto older = quickView(ledger, "profile", "Personal", 2023, "2025-03-10");
    // Income categorised as Transfer counts as received, not as earned.
    EXPECT_EQ(older->figures[2].value, "$70.00");  // received
    EXPECT_EQ(older->figures[1].value, "$0.00");   // not earned
    auto account = quickView(ledger, "account", "a", 1999, "2025-03-10");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->year, 2024);  // a year not offered reads as the current one
    EXPECT_EQ(account->balance, "$830.00");
    EXPECT_FALSE(quickView(ledger, "account", "zz", std::nullopt, "2025-03-10"));
}

}  // namespace
}  // namespace oxbel::views
