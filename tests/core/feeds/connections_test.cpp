/*
 * Checks the connection helpers: masking and reading stored credentials, the token form's
 * messages, the sync marks kept in each connection's settings, and which fetched rows are offered
 * for review. kLedger holds a token connection c1 and a bank feed f1, each tied to one account.
 */
#include <gtest/gtest.h>

#include "core/feeds/connections.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::feeds {
namespace {

using testing::jsonOf;
using testing::ledgerFrom;

TEST(Credentials, OnlyTheLastFourCharactersShow) {
    // A long secret shows its last four characters behind a mask, a five-character one shows none,
    // and an empty one shows a dash. Missing or unparsable stored credentials read as an empty
    // object.
    EXPECT_EQ(maskedSecret("up:yeah:abcdefghijklmnop1234"), "••••1234");
    EXPECT_EQ(maskedSecret("short"), "••••••••");
    EXPECT_EQ(maskedSecret(""), "—");
    EXPECT_EQ(json::stringify(readCredentials(std::nullopt)), "{}");
    EXPECT_EQ(json::stringify(readCredentials(std::string("not json"))), "{}");
    EXPECT_EQ(readCredentials(std::string(R"({"token":"t"})"))["token"].asString(), "t");
}

TEST(Credentials, TheTokenFormSaysWhatIsMissing) {
    EXPECT_EQ(tokenConnectionProblem("  ", "t"), "Enter a display name.");
    EXPECT_EQ(tokenConnectionProblem("My Up", " "), "Enter the API token.");
    EXPECT_EQ(tokenConnectionProblem("My Up", "t"), std::nullopt);
}

const char* kLedger = R"(settings {"apiConnections":[{"id":"c1","type":"upbank","label":"Up","lastSync":"2024-07-01T00:00:00.000Z"},{"id":"f1","type":"bankfeed","label":"Bank"}]}
account A {"connectionId":"c1"}
account F {"connectionId":"f1","bankAccountId":"b-1"}
)";

TEST(RunMarks, AMarkWithRowsWaitingMovesOnlyWhenTheirReviewIsGone) {
    const ledger::LedgerPtr ledger = ledgerFrom(kLedger);
    // When rows are waiting (last argument true), lastSync stays put. settlePendingMarks applies
    // the pending mark only once the callback says its review is no longer open, and otherwise
    // returns the same ledger.
    const auto pending = withRunMark(ledger, "c1", "2024-07-10T00:00:00.000Z", true);
    EXPECT_EQ((*connectionById(pending->settings, "c1"))["lastSync"].asString(), "2024-07-01T00:00:00.000Z");

    const auto stillOpen = settlePendingMarks(pending, [](std::string_view) { return true; });
    EXPECT_EQ(stillOpen, pending);

    const auto applied = settlePendingMarks(pending, [](std::string_view) { return false; });
    const json::Value c1 = *connectionById(applied->settings, "c1");
    EXPECT_EQ(c1["lastSync"].asString(), "2024-07-10T00:00:00.000Z");
    EXPECT_EQ(c1.find("pendingSync"), nullptr);

    const auto nothingWaiting = withRunMark(ledger, "c1", "2024-07-10T00:00:00.000Z", false);
    EXPECT_EQ((*connectionById(nothingWaiting->settings, "c1"))["lastSync"].asString(), "2024-07-10T00:00:00.000Z");
}

TEST(RunMarks, ABankFeedsMarkIsItsAccountsLastSyncedDay) {
    // For a bank feed, the mark is written to lastSyncedAt on the account linked to f1, and to no
    // other account.
    const auto settled = withRunMark(ledgerFrom(kLedger), "f1", "2024-07-10", false);
    for (const auto& account : ledger::items(settled->accounts))
        EXPECT_EQ(account->data["lastSyncedAt"].asString(), account->id == "F" ? "2024-07-10" : "") << account->id;
}

TEST(ReviewRows, TheOfferKeepsWhatIsNotYetAppliedWithTheNewestCopyOfEachRow) {
    const ledger::LedgerPtr ledger = ledgerFrom(std::string(kLedger) + R"(t1 2024-07-02 expense 5 A {"upId":"u1"}
)");
    const json::Value offered = jsonOf(R"([{"upId":"u1","amount":5},{"upId":"u2","amount":6}])");
    const json::Value read = jsonOf(R"([{"upId":"u2","amount":7},{"upId":"u3","amount":8},{"bankTxId":"u3","amount":9}])");
    // u1 is left out because the ledger already holds it, and the newer read copy of u2 replaces
    // the offered one. A bankTxId row whose value equals an upId is kept as a separate row.
    const std::vector<json::Value> rows = rowsToReview(offered.asArray(), read.asArray(), *ledger);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(json::stringify(rows[0]), R"({"upId":"u2","amount":7})");
    EXPECT_EQ(json::stringify(rows[1]), R"({"upId":"u3","amount":8})");
    EXPECT_EQ(json::stringify(rows[2]), R"({"bankTxId":"u3","amount":9})");

    const json::Value notice = reviewNoticeData("c1", rows);
    EXPECT_EQ(notice["key"].asString(), "import-review:c1");
    EXPECT_EQ(notice["summary"].asString(), "3 new transactions");
    EXPECT_EQ(notice["incoming"].asArray().size(), 3u);
}

}  // namespace
}  // namespace oxbel::feeds
