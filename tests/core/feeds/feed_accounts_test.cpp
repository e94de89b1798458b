/*
 * Checks the steps of connecting a bank feed. It matches chosen bank accounts to ledger accounts,
 * picks where history starts and vets the consent page address. It also writes the finished
 * connection into the ledger, reconciles fetched rows with stored ones, and decides whether a feed
 * event is new.
 */
#include <gtest/gtest.h>

#include "core/feeds/connections.hpp"
#include "core/feeds/feed_accounts.hpp"
#include "core/feeds/feed_sync.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::feeds {
namespace {

using testing::jsonOf;
using testing::ledgerFrom;

// The fields in order are id, name, masked number and type, followed by an empty optional.
BankAccount bank(std::string id, std::string name, std::string masked = "", std::string type = "transaction") {
    return {std::move(id), std::move(name), std::move(masked), std::move(type), std::nullopt};
}

TEST(MatchFeedAccounts, PairsAreTakenGreedilyExactFirst) {
    const auto ledger = ledgerFrom(R"(account m1 {"name":"Everyday 1234","short":"EVD"}
account m2 {"name":"Bills","short":"BIL"}
account m3 {"name":"Holiday saver","short":"HOL"}
account c1 {"name":"Everyday","connectionId":"x","bankAccountId":"b-old"}
)");
    const std::vector<BankAccount> chosen{bank("b1", "Everyday", "xx1234"), bank("b2", "Bills account"),
                                          bank("b3", "Holiday"), bank("b4", "Brand new")};
    // Exact pairs are taken first, so b1 goes to m1 on the shared 1234 ending. The name matches
    // follow in order, and b4 matches nothing, so it is listed as fresh.
    const Matches matches = matchFeedAccounts(chosen, ledger::items(ledger->accounts));
    ASSERT_EQ(matches.pairs.size(), 3u);
    EXPECT_EQ(matches.pairs[0].account->id, "m1");
    EXPECT_EQ(matches.pairs[0].reason, "both end in 1234");
    EXPECT_EQ(matches.pairs[0].confidence, Confidence::Exact);
    EXPECT_EQ(matches.pairs[1].reason, R"("Bills" looks like "Bills account")");
    EXPECT_EQ(matches.pairs[2].reason, R"("Holiday saver" looks like "Holiday")");
    ASSERT_EQ(matches.fresh.size(), 1u);
    EXPECT_EQ(matches.fresh[0].bankAccountId, "b4");
}

TEST(MatchFeedAccounts, ABubbleMatchIsOnlyPossibleAndEachAccountIsTakenOnce) {
    const auto ledger = ledgerFrom(R"(account m1 {"name":"Cheque","short":"CBA"}
)");
    const std::vector<BankAccount> chosen{bank("b1", "CBA Smart Access"), bank("b2", "CBA Goal Saver")};
    // A match on the short code is only possible. Once m1 is taken, the second bank account has
    // nothing left and is fresh.
    const Matches matches = matchFeedAccounts(chosen, ledger::items(ledger->accounts));
    ASSERT_EQ(matches.pairs.size(), 1u);
    EXPECT_EQ(matches.pairs[0].confidence, Confidence::Possible);
    EXPECT_EQ(matches.pairs[0].reason, R"("CBA" matches CBA Smart Access)");
    ASSERT_EQ(matches.fresh.size(), 1u);
}

TEST(HistoryStart, TheFinancialYearOpensOnTheFirstOfJuly) {
    // The financial year opens on 1 July, so 15 March 2025 falls in the year that opened on
    // 2024-07-01, while 1 July 2025 opens its own. "today" returns the third argument and "all"
    // gives no start.
    EXPECT_EQ(historyStart("fy", "2025-03-15", "2025-03-14"), "2024-07-01");
    EXPECT_EQ(historyStart("fy", "2025-07-01", "2025-06-30"), "2025-07-01");
    EXPECT_EQ(historyStart("today", "2025-03-15", "2025-03-14"), "2025-03-14");
    EXPECT_EQ(historyStart("all", "2025-03-15", "2025-03-14"), std::nullopt);
}

TEST(ConsentPage, OnlyAnHttpsAddressIsOpened) {
    const std::string none = "The provider did not return a page to open.";
    const std::string insecure = "The provider's page is not a secure (https) address, so it was not opened.";
    struct Case {
        const char* url;
        std::optional<std::string> problem;
    };
    for (const Case& c : {Case{"https://consent.bank.example/start?state=a1", std::nullopt},
                          Case{"HTTPS://Consent.Bank.Example/start", std::nullopt},
                          Case{"", none},
                          Case{"http://consent.bank.example/start", insecure},
                          Case{"javascript:alert(1)", insecure},
                          Case{"file:///etc/passwd", insecure},
                          Case{"data:text/html,<h1>Bank</h1>", insecure},
                          Case{"ftp://consent.bank.example/", insecure},
                          Case{"https://", insecure},
                          Case{"consent.bank.example/start", insecure}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(consentPageProblem(c.url), c.problem);
    }
}

TEST(FinishFeedConnection, JoinedAccountsKeepTheirNameAndNewOnesGetAFreeName) {
    const auto ledger = ledgerFrom(R"(account m1 {"name":"Everyday 1234","type":"bank"}
account m2 {"name":"Everyday"}
)");
    // The mapping joins b1 to m1, so m1 keeps its name. b2 is new and, since Everyday is taken, it
    // gets Everyday 2. The last field becomes each new account's syncSince.
    FeedConnection connection{"uuid-1", "2025-03-15T00:00:00.000Z", jsonOf(R"({"id":null})"),
                              {bank("b1", "Everyday", "xx1234"), bank("b2", "Everyday", "xx9999"),
                               bank("b3", "Goal Saver", "")},
                              {{"b1", "m1"}},
                              "2024-07-01"};
    int n = 0;
    const Finished finished = finishFeedConnection(ledger, connection, [&] { return "new" + std::to_string(++n); });
    const auto& accounts = ledger::items(finished.ledger->accounts);
    ASSERT_EQ(accounts.size(), 4u);
    EXPECT_EQ(accounts[0]->name, "Everyday 1234");
    EXPECT_EQ(accounts[0]->bankAccountId, "b1");
    EXPECT_EQ(accounts[0]->note, "Synced · xx1234");
    EXPECT_TRUE(accounts[0]->data["adoptedFromManual"].asBool());
    EXPECT_EQ(accounts[2]->name, "Everyday 2");
    EXPECT_EQ(accounts[2]->type, "bank");
    EXPECT_EQ(accounts[2]->data["syncSince"].asString(), "2024-07-01");
    // b3 ends up as type save even though bank() gave it the default type. With no masked number,
    // its note is the plain one.
    EXPECT_EQ(accounts[3]->type, "save");
    EXPECT_EQ(accounts[3]->note, "Synced from your bank");
    EXPECT_EQ(finished.toast, "Connected · 3 accounts syncing, 1 joined to what you already had.");
    const auto record = connectionById(finished.ledger->settings, "uuid-1");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["type"].asString(), "bankfeed");
}

TEST(Reconcile, KnownRowsTakeTheBanksChangesAndKeepTheUsersOwn) {
    const auto ledger = ledgerFrom(R"(t1 2024-07-10 expense 45 F {"bankTxId":"b1","category":"Dining","notes":"lunch","status":"pending"}
t2 2024-07-10 expense 9 F {"bankTxId":"b2"}
)");
    const json::Value rows = jsonOf(R"([{"bankTxId":"b1","date":"2024-07-11","amount":45.5,"description":"","type":"expense","status":"posted"},
                                       {"bankTxId":"b2","date":"2024-07-10","amount":9,"type":"expense"},
                                       {"bankTxId":"b3","date":"2024-07-12","amount":3,"type":"expense"}])");
    // Rows are matched on bankTxId. b1 takes the bank's amount and status but keeps the user's
    // category and notes. b2 is unchanged, so it keeps its record, and b3 has no match, so it
    // returns in fresh.
    const Reconciled out = reconcile(ledger->transactions, rows.asArray());
    EXPECT_EQ(out.updated, 1u);
    const auto& txs = ledger::items(out.transactions);
    EXPECT_EQ(txs[0]->amount, 45.5);
    EXPECT_EQ(txs[0]->status, "posted");
    EXPECT_EQ(txs[0]->category, "Dining");
    EXPECT_EQ(txs[0]->notes, "lunch");
    EXPECT_EQ(txs[1], ledger::items(ledger->transactions)[1]) << "an unchanged row stays the same record";
    ASSERT_EQ(out.fresh.size(), 1u);
    EXPECT_EQ(out.fresh[0]["bankTxId"].asString(), "b3");
    EXPECT_EQ(upToDateToast(1), "Up to date · 1 transaction amended by your bank");
    EXPECT_EQ(upToDateToast(0), "Up to date. Nothing new from your bank.");
}

TEST(FeedEvents, OnlyALaterReadableTimeIsNew) {
    // A time is new when there is no readable earlier one. Otherwise it is new only when it is
    // strictly later as a moment, so 18:00+10:00 equals 08:00Z. An unreadable new time is not new.
    EXPECT_TRUE(isNewFeedEvent("2024-07-10T08:00:00.000Z", std::nullopt));
    EXPECT_TRUE(isNewFeedEvent("2024-07-10T08:00:00.000Z", std::string("garbage")));
    EXPECT_TRUE(isNewFeedEvent("2024-07-10T08:00:01Z", std::string("2024-07-10T08:00:00.000Z")));
    EXPECT_FALSE(isNewFeedEvent("2024-07-10T08:00:00.000Z", std::string("2024-07-10T08:00:00.000Z")));
    EXPECT_FALSE(isNewFeedEvent("2024-07-10T18:00:00+10:00", std::string("2024-07-10T08:00:00Z"))) << "the same moment";
    EXPECT_FALSE(isNewFeedEvent("not a time", std::nullopt));
    EXPECT_FALSE(isNewFeedEvent("2024-07-09T08:00:00Z", std::string("2024-07-10T08:00:00Z")));
}

}  // namespace
}  // namespace oxbel::feeds
