/*
 * Checks detectRecurring, which groups transactions into recurring series by merchant key and
 * direction, applies stored decisions and orders the result. It also checks recurringState,
 * stoppedItems and stoppedQuestion, which work on that output. Transactions are made directly from
 * JSON objects, and options carry today, the decisions map, the minimum number of charges and
 * whether retired items are returned. Results depend on today, so every case fixes it or passes
 * none.
 */
#include "core/analysis/recurring_detection.hpp"

#include <gtest/gtest.h>

#include "core/analysis/recurring_state.hpp"
#include "core/analysis/recurring_stopped.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::analysis {
namespace {

using testing::jsonOf;

// The id joins date and description; category and pair id default to empty strings.
ledger::TxPtr tx(const char* date, const char* type, double amount, const char* description,
                 const char* category = "", const char* pair = "") {
    return ledger::makeTransaction(json::Object{{"id", std::string("id") + date + description},
                                                {"date", date}, {"type", type}, {"amount", amount},
                                                {"description", description}, {"category", category},
                                                {"transferPairId", pair}});
}

// Makes one row per date, all with the same description, type and amount.
std::vector<ledger::TxPtr> monthly(const char* description, std::vector<const char*> dates,
                                   const char* type = "expense", double amount = 20) {
    std::vector<ledger::TxPtr> txs;
    for (const char* d : dates) txs.push_back(tx(d, type, amount, description));
    return txs;
}

// By default there are no decisions, a series needs three charges, and retired items are left out.
DetectOptions options(std::optional<std::string> today, json::Value decisions = json::Object{},
                      int minOccurrences = 3, bool includeRetired = false) {
    DetectOptions o;
    o.today = std::move(today);
    o.decisions = std::move(decisions);
    o.minOccurrences = minOccurrences;
    o.includeRetired = includeRetired;
    return o;
}

std::vector<std::string> keysOf(const std::vector<RecurringItem>& items) {
    std::vector<std::string> keys;
    for (const auto& item : items) keys.push_back(item.key);
    return keys;
}

TEST(DetectRecurring, GroupsByMerchantAndKeepsPeopleApartFromSpending) {
    std::vector<ledger::TxPtr> txs = monthly("NETFLIX.COM 1234", {"2025-01-03", "2025-02-03", "2025-03-03"});
    // Money received from and sent to the same name form their own series; income filed under
    // Transfer reads as received and joins that series.
    for (const char* d : {"2025-01-06", "2025-01-20", "2025-02-03"}) txs.push_back(tx(d, "received", 50, "J SMITH"));
    for (const char* d : {"2025-01-13", "2025-01-27"}) txs.push_back(tx(d, "income", 50, "J SMITH", "Transfer"));
    for (const char* d : {"2025-01-06", "2025-01-13", "2025-01-20"}) txs.push_back(tx(d, "sent", 20, "J SMITH"));
    // Transfers and paired legs never form a series; nor do descriptions with no merchant key.
    for (const char* d : {"2025-01-01", "2025-02-01", "2025-03-01"}) {
        txs.push_back(tx(d, "transfer", 100, "TO SAVER"));
        txs.push_back(tx(d, "expense", 100, "CARD REPAYMENT", "", "tp_x_y"));
        txs.push_back(tx(d, "expense", 5, "Pty Ltd 1234"));
    }
    // NETFLIX.COM 1234 keys as netflix com. People keep a direction suffix, so money to and from J
    // SMITH stays in separate series.
    auto items = detectRecurring(txs, options("2025-03-10"));
    auto keys = keysOf(items);
    // The keys are sorted because only the set of keys is checked here.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"j smith|received", "j smith|sent", "netflix com"}));
    auto received = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.key == "j smith|received"; });
    ASSERT_NE(received, items.end());
    // Three received rows plus two income rows filed under Transfer make five charges, each seven
    // days apart from 6 January to 3 February, hence weekly.
    EXPECT_EQ(received->occurrences, 5);
    EXPECT_EQ(received->cadence, "weekly");
    EXPECT_EQ(received->suggestedKind, "received");
}

TEST(DetectRecurring, DecisionsKindsLapsesAndOrder) {
    std::vector<ledger::TxPtr> txs = monthly("NETFLIX", {"2025-01-03", "2025-02-03", "2025-03-03"});
    auto add = [&](std::vector<ledger::TxPtr> more) { txs.insert(txs.end(), more.begin(), more.end()); };
    add(monthly("SPOTIFY", {"2024-10-10", "2024-11-10", "2024-12-10"}));
    add(monthly("GYM CLUB", {"2025-01-01", "2025-02-01", "2025-03-01", "2025-04-01"}));
    add(monthly("AGL", {"2025-01-15", "2025-02-15", "2025-03-15"}, "expense", 180));
    add(monthly("COFFEE CART", {"2025-01-02", "2025-02-02", "2025-03-02"}));
    json::Value decisions = jsonOf(R"({
        "spotify": {"kind": "subscription", "decidedAt": "2024-12-20T00:00:00.000Z",
                    "lapse": "cancelled", "lapseAt": "2025-03-01"},
        "gym club": {"kind": "subscription", "lapse": "cancelled", "lapseAt": "2025-03-01"},
        "agl": {"kind": "bill"},
        "coffee cart": {"kind": "none"}})");
    // Coffee cart is decided as none, and Spotify is cancelled with no charge since, so neither is
    // listed; Spotify comes back only when retired items are requested.
    auto items = detectRecurring(txs, options("2025-04-10", decisions));
    // Undecided first; then confidence (gym has four charges but is now confirmed).
    EXPECT_EQ(keysOf(items), (std::vector<std::string>{"netflix", "gym club", "agl"}));

    const RecurringItem& gym = items[1];  // charged again on 1 April, after the answer
    // A fresh charge after the cancelled answer clears the lapse, and because the kind is already
    // decided, no confirmation is asked for.
    EXPECT_FALSE(gym.needsConfirmation);
    EXPECT_FALSE(gym.lapse);
    EXPECT_FALSE(gym.retired);
    const RecurringItem& agl = items[2];
    // The stored kind is bill, and the suggestion drawn from the AGL name agrees.
    EXPECT_EQ(agl.kind, "bill");
    EXPECT_EQ(agl.suggestedKind, "bill");

    auto all = detectRecurring(txs, options("2025-04-10", decisions, 3, true));
    auto spotify = std::find_if(all.begin(), all.end(), [](const auto& i) { return i.key == "spotify"; });
    ASSERT_NE(spotify, all.end());
    EXPECT_TRUE(spotify->retired);
    EXPECT_EQ(spotify->lapse, "cancelled");
    EXPECT_EQ(spotify->lapseAt, "2025-03-01");

    // A group needs minOccurrences charges.
    EXPECT_EQ(detectRecurring(txs, options(std::nullopt, decisions, 4)).size(), 1u);
    // With no today nothing is overdue.
    for (const auto& item : detectRecurring(txs, options(std::nullopt, decisions))) {
        // Without today, no days-until-next value is computed, so every item reads as active.
        EXPECT_FALSE(item.daysUntilNext);
        EXPECT_EQ(recurringState(item), "active");
    }
}

TEST(StoppedItems, AsksAboutLapsedConfirmedOwedItemsOnly) {
    std::vector<ledger::TxPtr> txs = monthly("AGL", {"2024-10-15", "2024-11-15", "2024-12-15"}, "expense", 180);
    auto add = [&](std::vector<ledger::TxPtr> more) { txs.insert(txs.end(), more.begin(), more.end()); };
    add(monthly("STAN", {"2024-10-01", "2024-11-01", "2024-12-01"}, "expense", 12));
    add(monthly("TELSTRA", {"2025-01-01", "2025-02-01", "2025-03-01"}, "expense", 90));  // late only
    add(monthly("KAYO", {"2024-10-02", "2024-11-02", "2024-12-02"}, "expense", 30));      // answered
    add(monthly("WOOLWORTHS", {"2024-10-03", "2024-11-03", "2024-12-03"}, "expense", 30)); // spending
    add(monthly("NETFLIX", {"2024-10-04", "2024-11-04", "2024-12-04"}, "expense", 25));   // unsorted
    json::Value decisions = jsonOf(R"({"agl":{"kind":"bill"},"stan":{"kind":"subscription"},
        "telstra":{"kind":"bill"},"kayo":{"kind":"subscription","lapse":"paused","lapseAt":"2025-01-20"},
        "woolworths":{"kind":"spending"}})");
    auto items = detectRecurring(txs, options("2025-04-12", decisions));
    // Only AGL and Stan, confirmed as bill or subscription with nothing charged since December,
    // count as stopped by 12 April. Telstra, charged on 1 March, is only late; Kayo already has a
    // paused answer; Woolworths is spending; and Netflix has no decision.
    auto stopped = stoppedItems(items);
    ASSERT_EQ(keysOf(stopped), (std::vector<std::string>{"agl", "stan"}));

    // dmy writes the last date as day, short month and year, and a bill adds the line that it may
    // be owing.
    StoppedQuestion bill = stoppedQuestion(stopped[0], "dmy");
    EXPECT_EQ(bill.title, "AGL has stopped");
    EXPECT_EQ(bill.body, "The last one was 15 Dec 2024, and it usually comes monthly. If you still "
                         "have it, it may be owing.");
    ASSERT_EQ(bill.answers.size(), 3u);
    EXPECT_EQ(bill.answers[0].lapse, "cancelled");
    EXPECT_EQ(bill.answers[0].text, "I do not have this any more");
    // The answer line quotes the usual amount with two decimals.
    EXPECT_EQ(bill.answers[0].line, "Stops counting the $180.00 against you.");
    EXPECT_EQ(bill.answers[1].text, "I still pay this");
    EXPECT_EQ(bill.answers[2].text, "It is paused");

    StoppedQuestion sub = stoppedQuestion(stopped[1], "iso");
    // iso keeps the date as stored, and a subscription leaves out the owing sentence.
    EXPECT_EQ(sub.body, "The last one was 2024-12-01, and it usually comes monthly.");
    EXPECT_EQ(sub.answers[0].text, "I cancelled it");
    EXPECT_EQ(sub.answers[1].text, "I still have it");
    EXPECT_EQ(sub.answers[1].line, "Keeps watching, and stops asking until something changes.");
    EXPECT_EQ(sub.answers[2].line, "Keeps it, and stops asking.");
}

}  // namespace
}  // namespace oxbel::analysis
