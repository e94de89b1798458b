// Commitments ticked off by savings, interest, the investments screen's valuation, and market
// prices read from the quote service's answers and applied onto the holdings.

#include <gtest/gtest.h>

#include <cmath>

#include "core/invest/prices.hpp"
#include "core/invest/savings.hpp"
#include "core/views/investments_screen.hpp"
#include "tests/core/support/fixtures.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::invest {
namespace {

using testing::jsonOf;

// Builds a ledger record straight from JSON text.
ledger::RecordPtr recordOf(std::string_view text) { return ledger::makeRecord(jsonOf(text)); }
// Builds a save transaction from account A to the goal, Holiday by default. Its id is built from
// the date and amount.
ledger::TxPtr saving(std::string_view date, double amount, std::string_view to = "Holiday") {
    return testing::txOf(R"({"id":"t)" + std::string(date) + std::to_string(amount) + R"(","date":")" +
                         std::string(date) + R"(","type":"save","amount":)" + json::numberToString(amount) +
                         R"(,"account":"A","toAccount":")" + std::string(to) + R"("})");
}

TEST(Commitments, AreMetBySavingsWithinTwoPercentOnOrAfterTheDayMade) {
    const auto pledge = recordOf(R"({"id":"c1","goal":"Holiday","amount":500,"from":"A","created":"2025-03-01","due":null})");
    struct Case { ledger::TxPtr tx; bool done; };
    // For the 500 pledge, 2% leaves 490 as the lowest amount accepted, so 489 fails. A saving
    // dated before the pledge was made, or made to another goal, never settles it.
    for (const Case& c : std::vector<Case>{{saving("2025-03-03", 495), true},
                                           {saving("2025-03-03", 490), true},
                                           {saving("2025-03-03", 489), false},
                                           {saving("2025-02-28", 500), false},
                                           {saving("2025-03-03", 500, "Car"), false}}) {
        // Today is 2025-03-10; the results come back in the same order as the commitments passed
        // in.
        const auto matched = matchCommitments({pledge}, {c.tx}, "2025-03-10");
        EXPECT_EQ(matched[0].done, c.done) << c.tx->date << " " << c.tx->amount << " " << c.tx->toAccount;
        if (c.done) {
            EXPECT_EQ(matched[0].settledOn, "2025-03-03");
        }
    }
}

TEST(Commitments, OneSavingSettlesOnlyTheOlderOfTwo) {
    const auto older = recordOf(R"({"id":"old","goal":"Holiday","amount":200,"created":"2025-01-01"})");
    const auto newer = recordOf(R"({"id":"new","goal":"Holiday","amount":200,"created":"2025-02-01","due":"2025-03-01"})");
    // The one 200 saving settles the older commitment, even though it is listed second. The newer
    // one was due on 03-01, so on 03-05 it is four days overdue.
    const auto matched = matchCommitments({newer, older}, {saving("2025-02-10", 200)}, "2025-03-05");
    EXPECT_FALSE(matched[0].done);
    EXPECT_TRUE(matched[0].overdue);
    EXPECT_EQ(matched[0].daysLeft, -4);
    EXPECT_TRUE(matched[1].done);
    // With no savings, both commitments stay open. The one with a due date sorts first, and the
    // totals add to 400.
    const auto open = openCommitments({newer, older}, {}, "2025-03-05");
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].id, "new");  // dated ones first
    EXPECT_DOUBLE_EQ(promisedTotal(open), 400);
}

TEST(Savings, InterestCompoundsMonthly) {
    const auto interest = savingsInterestPerYear({recordOf(R"({"name":"H","rate":5,"balance":10000})"),
                                                  recordOf(R"({"name":"N","rate":0,"balance":500})")});
    ASSERT_TRUE(interest);
    // 10000 at 5% compounded monthly earns 10000 × ((1 + 0.05/12)^12 − 1) ≈ 511.62. The zero-rate
    // account adds nothing.
    EXPECT_NEAR(*interest, 511.62, 0.005);
    // An account with no rate at all gives no figure, where a zero rate still gives one.
    EXPECT_FALSE(savingsInterestPerYear({recordOf(R"({"name":"N","balance":500})")}));
}

TEST(Prices, QuoteAnswersThatGiveNoPrice) {
    // The price is read from chart.result[0].meta.regularMarketPrice.
    EXPECT_DOUBLE_EQ(*quotePrice(R"({"chart":{"result":[{"meta":{"regularMarketPrice":45.12}}]}})"), 45.12);
    // An HTML reply, an empty result, missing meta, a zero price or a price written as a string
    // each give no price.
    for (std::string_view body : {"<html>busy</html>", R"({"chart":{"result":[]}})",
                                  R"({"chart":{"result":[{"meta":{}}]}})",
                                  R"({"chart":{"result":[{"meta":{"regularMarketPrice":0}}]}})",
                                  R"({"chart":{"result":[{"meta":{"regularMarketPrice":"12"}}]}})"})
        EXPECT_FALSE(quotePrice(body)) << body;
    // The ticker is percent-encoded into the chart path, so the caret and slash stay inside one
    // path segment.
    EXPECT_EQ(quoteTarget("^GSPC/X"), "/v8/finance/chart/%5EGSPC%2FX?interval=1d&range=1d");
}

TEST(Prices, ManualPricesAreNeverRequestedAndOverrideFetchedOnes) {
    const Holding manual = readHolding(jsonOf(R"({"id":"m","ticker":"M","account":"A","manualPrice":12.5,"lastPrice":11,"lastPriceFetched":"2025-01-01T00:00:00.000Z"})"));
    const Holding fetched = readHolding(jsonOf(R"({"id":"f","ticker":"F","account":"A","lastPrice":3})"));
    const Holding elsewhere = readHolding(jsonOf(R"({"id":"e","ticker":"E","account":"B"})"));
    // Only holdings in account A are planned. The manual price is listed as is and never
    // requested, and E in account B is left out entirely.
    const PricePlan plan = pricePlan({manual, fetched, elsewhere}, "A");
    ASSERT_EQ(plan.requests.size(), 1u);
    EXPECT_EQ(plan.requests[0].ticker, "F");
    ASSERT_EQ(plan.manual.size(), 1u);
    EXPECT_DOUBLE_EQ(plan.manual[0].price, 12.5);
    // A manual price takes precedence over lastPrice.
    EXPECT_EQ(marketPrice(manual), 12.5);
    EXPECT_EQ(marketPrice(fetched), 3);
}

TEST(Prices, ApplyOnlyThePriceFieldsOntoTheHoldingsAsTheyAreNow) {
    // Fetched from the first version; a sale was recorded on the second while the fetch ran.
    const auto now = recordOf(R"({"id":"h","ticker":"X","lastPrice":1,"disposals":[{"id":"d1"}]})");
    const auto untouched = recordOf(R"({"id":"u","ticker":"U"})");
    // Prices are matched to records by id; an id with no record, like gone, is ignored.
    const auto applied = withPrices({now, untouched}, {{"h", 9.5, "2025-03-01T00:00:00.000Z"}, {"gone", 3, "t"}});
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_DOUBLE_EQ(applied[0]->data["lastPrice"].asNumber(), 9.5);
    EXPECT_EQ(applied[0]->data["lastPriceFetched"].asString(), "2025-03-01T00:00:00.000Z");
    // Only lastPrice and lastPriceFetched change, so the sale recorded meanwhile survives.
    EXPECT_EQ(applied[0]->data["disposals"].asArray().size(), 1u);
    // A record with no new price is returned as the same pointer.
    EXPECT_EQ(applied[1], untouched);
}

TEST(InvestmentsScreen, ValuesAtCostWithoutAPriceAndShowsTheNoAccountsNote) {
    const auto ledger = testing::ledgerFrom(R"(
        account inv {"name":"Broker","type":"investment"}
        record holdings h1 {"ticker":"BHP","account":"inv","lots":[{"id":"p","date":"2024-01-01","units":10,"price":5}]}
        record holdings h2 {"ticker":"CBA","account":"inv","manualPrice":7,"lastPrice":6,"lots":[{"id":"q","date":"2024-01-01","units":10,"price":5}]})");
    const json::Value view = views::investmentsScreenJson(*ledger, "2025-03-10", false);
    const auto rows = view["accounts"].asArray()[0]["holdings"].asArray();
    // h1 has no price, so it is valued at cost and shows no gain.
    EXPECT_EQ(rows[0]["currentTone"].asString(), "cost");
    EXPECT_EQ(rows[0]["gain"].asString(), "—");
    EXPECT_EQ(rows[1]["current"].asString(), "7.0000");
    // The manual 7 against a cost of 5 is a 40% gain, and the current price is shown to four
    // decimal places.
    EXPECT_EQ(rows[1]["gain"].asString(), "+40.0%");
    EXPECT_TRUE(view["noAccounts"].isNull());
    const auto none = testing::ledgerFrom("a 2025-03-01 invest 100 A {\"category\":\"Investments\"}");
    const json::Value empty = views::investmentsScreenJson(*none, "2025-03-10", false);
    EXPECT_EQ(empty["noAccounts"].asString(), "No investment accounts. Add accounts with type \"investment\" in Settings.");
    // With no investment account, the note is shown and the single invest transaction of 100 is
    // expected as the portfolio base.
    EXPECT_EQ(empty["portfolio"]["base"].asString(), "$100.00");
}

}  // namespace
}  // namespace oxbel::invest
