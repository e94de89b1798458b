// Trade files read into holdings: the header it must have, the rows it skips and why, derived
// prices, duplicates counted as a multiset, and files imported again after corporate actions.

#include <gtest/gtest.h>

#include "core/invest/actions.hpp"
#include "core/invest/trade_file.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::invest {
namespace {

// Hands out "id1", "id2" and so on from a running count. The lambda captures this, so the instance
// must stay where it was built; run keeps one static instance, and the count carries on across
// every test in the file.
struct Ids {
    int next = 0;
    std::function<std::string()> fn = [this] { return "id" + std::to_string(++next); };
};

// Every import goes to account "acc1", and holdings default to none, so a test starts with nothing
// held unless it passes holdings in.
TradeImport run(std::string_view file, const std::vector<Holding>& holdings = {}) {
    static Ids ids;
    return importTradeFile(file, holdings, {"acc1", "cgt"}, ids.fn);
}

// Each case trips one check and passes every earlier one, so the list also pins the order: empty
// file, header, data rows, ticker column, price or value column, and finally whether any row was
// read at all.
TEST(TradeFile, FileErrorsInOrder) {
    struct Case { std::string_view file; std::string error; };
    for (const Case& c : std::vector<Case>{
             {"", "File is empty."},
             {"2024-03-01,BHP,100,45.12\n",
              "No header row found. A trade file must name its columns. A column of numbers could be units, price or "
              "brokerage, and guessing wrong would silently produce a wrong cost base."},
             {"Date,Code,Units,Price\n", "No data rows found."},
             {"Date,Units,Price,Notes\n2024-03-01,100,45,x\n",
              "Could not find a column for: ticker. Found: Date, Units, Price, Notes."},
             {"Date,Code,Units,Brokerage\n2024-03-01,BHP,100,10\n",
              "Could not find a price or a value column, so there is nothing to build a cost base from."},
             {"Date,Code,Units,Price\nnope,BHP,100,45\n,BHP,1,2\n", "No trades could be read from this file."}}) {
        const TradeImport r = run(c.file);
        EXPECT_EQ(r.error, c.error) << c.file;
    }
    // A file that fails as a whole still lists the rows it skipped.
    EXPECT_EQ(run("Date,Code,Units,Price\nnope,BHP,100,45\n").report.skipped.size(), 1u);
}

TEST(TradeFile, SignedQuantitiesWithoutASideColumn) {
    // With no side column, the negative quantity marks the second row as a sale; "BHP.AX" and
    // "BHP" normalise to one ticker, so 100 − 40 leaves 60 units in a single holding named after
    // its ticker.
    const TradeImport r = run("Trade Date,Code,Quantity,Price\n01/03/2024,BHP.AX,100,45\n02/03/2024,BHP,-40,50\n");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.report.bought, 1);
    EXPECT_EQ(r.report.sold, 1);
    ASSERT_EQ(r.holdings.size(), 1u);
    EXPECT_EQ(r.holdings[0].ticker, "BHP");
    EXPECT_EQ(r.holdings[0].name, "BHP");
    EXPECT_EQ(r.holdings[0].account, "acc1");
    EXPECT_DOUBLE_EQ(unitsHeld(r.holdings[0]), 60);
    EXPECT_EQ(r.summary, "1 purchase · 1 sale · 1 new holding (BHP) · 1 holding now open");
}

TEST(TradeFile, DerivesThePriceFromTheValueAndBrokerage) {
    const TradeImport r = run("Date,Code,Side,Units,Value,Brokerage\n2024-03-01,BHP,Buy,100,\"4,522.00\",10\n"
                              "2024-04-01,BHP,Sell,50,\"2,490.00\",10\n");
    ASSERT_EQ(r.error, "");
    const Holding& h = r.holdings[0];
    // The buy's value includes brokerage, so its price is (4,522 − 10) ÷ 100 = 45.12; the quoted
    // "4,522.00" stays one field and its comma is dropped.
    EXPECT_DOUBLE_EQ(h.lots[0].price, 45.12);
    // The import key joins side, date, units and price with bars, with numbers to six decimals.
    EXPECT_EQ(h.lots[0].importKey, "buy|2024-03-01|100.000000|45.120000");
    EXPECT_DOUBLE_EQ(h.disposals[0].price, 50);  // (2,490 + 10) ÷ 50
}

TEST(TradeFile, SkipReasons) {
    const TradeImport r = run(
        "Date,Code,Side,Units,Price,Value\n"
        "bad,BHP,Buy,1,1,\n"                  // 2
        "2024-01-01,,Buy,1,1,\n"              // 3
        "2024-01-01,BHP,Buy,lots,1,\n"        // 4
        "2024-01-01,BHP,Hold,1,1,\n"          // 5
        "2024-01-01,BHP,Buy,0,1,\n"           // 6
        "2024-01-01,BHP,Buy,1,,\n"            // 7
        "2024-01-01,BHP,Buy,1,0,0\n"          // 8
        "2024-01-01,BHP,Buy,1,2,\n");
    ASSERT_EQ(r.error, "");
    std::vector<std::pair<int, std::string>> got;
    for (const SkippedRow& s : r.report.skipped) got.emplace_back(s.line, s.reason);
    // Row 8 has a price of 0 and is reported under the value reason, so a zero price sends the
    // import to the value, and a value of 0 gives no usable price.
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                       {2, "no readable date"}, {3, "no ticker"}, {4, "no quantity"},
                       {5, "could not tell a buy from a sell"}, {6, "quantity is zero"}, {7, "no price and no value"},
                       {8, "value and brokerage give a price of zero or less"}}));
    // Without a side column, a row can only be told a sale by its sign; a file with no negative
    // quantity gives every row this reason, and so fails whole.
    const TradeImport unsided = run("Date,Code,Units,Price\n2024-01-01,BHP,1,2\n");
    EXPECT_EQ(unsided.error, "No trades could be read from this file.");
    EXPECT_EQ(unsided.report.skipped.at(0).reason, "no side column, and no negative quantity anywhere to show the file signs them");
}

TEST(TradeFile, MatchesExistingHoldingsAndFailsSellsWithoutOne) {
    const Holding bhp = readHolding(testing::jsonOf(R"({"id":"h","ticker":"BHP.AX","account":"mine","lots":[]})"));
    // The existing holding is found by both "BHP.AX" and "BHP" and keeps its own spelling; the CBA
    // sale has no holding, so it lands in failed rather than skipped, and changed lists index 0 of
    // the returned holdings.
    const TradeImport r = run("Date,Code,Side,Units,Price\n2024-01-01,CBA,Sell,5,100\n2024-01-02,BHP.AX,Buy,10,40\n"
                              "2024-01-02,BHP,Sell,4,41\n", {bhp});
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.holdings.size(), 1u);
    EXPECT_EQ(r.holdings[0].ticker, "BHP.AX");
    EXPECT_DOUBLE_EQ(unitsHeld(r.holdings[0]), 6);  // the same-day sell matched the same-day buy
    ASSERT_EQ(r.report.failed.size(), 1u);
    EXPECT_EQ(r.report.failed[0].reason, "no holding for CBA to sell from");
    EXPECT_EQ(r.changed, std::vector<std::size_t>{0});
}

// Two identical buys on one day and a sale; identical rows give the same import key, so matching
// has to count them.
constexpr std::string_view kTwoFills =
    "Date,Code,Side,Units,Price\n2024-03-01,VAS,Buy,10,90\n2024-03-01,VAS,Buy,10,90\n2024-05-01,VAS,Sell,5,95\n";

// Keys are matched as a multiset: each row already present is used up once, so two held lots
// absorb two identical buys and a third identical buy is new.
TEST(TradeFile, IdenticalFillsAreTwoParcelsAndASecondImportAddsNothing) {
    const TradeImport first = run(kTwoFills);
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(first.holdings[0].lots.size(), 2u);
    EXPECT_EQ(first.report.duplicates.size(), 0u);
    const TradeImport again = run(kTwoFills, first.holdings);
    EXPECT_EQ(again.report.duplicates.size(), 3u);
    EXPECT_EQ(again.report.bought + again.report.sold, 0);
    EXPECT_TRUE(again.changed.empty());
    EXPECT_EQ(again.summary, "3 already imported · 1 holding now open");
    // A file holding one more fill than the holding adds exactly one.
    const TradeImport more = run(std::string(kTwoFills) + "2024-03-01,VAS,Buy,10,90\n", first.holdings);
    EXPECT_EQ(more.report.bought, 1);
    EXPECT_EQ(more.report.duplicates.size(), 3u);
}

// 20 units bought less 5 sold leave 15; the expected 31 is those 15 doubled by the split plus the
// one reinvested unit, and all three rows must still match as duplicates after the actions.
TEST(TradeFile, ReimportAfterASplitAndAReinvestmentAddsNothing) {
    const TradeImport first = run(kTwoFills);
    Holding h = first.holdings[0];
    h = applySplit(h, "2024-06-01", 2, "", {"a1", "t"})->holding;
    h = applyReturnOfCapital(h, "2024-07-01", 1, "", {"a2", "t"})->holding;
    h = addReinvestedParcel(h, "2024-08-01", 1, 40, "", {"a3", "t"}, "drp1")->holding;
    const TradeImport again = run(kTwoFills, {h});
    EXPECT_EQ(again.report.duplicates.size(), 3u);
    EXPECT_TRUE(again.changed.empty());
    EXPECT_DOUBLE_EQ(unitsHeld(again.holdings[0]), 31);
}

// After trimming and upper-casing, one trailing exchange suffix is cut, so "X.AX.AX" loses only
// the last one, and ".AX" is left alone because nothing comes before it.
TEST(TradeFile, TickersNormalise) {
    for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
             {" bhp.ax ", "BHP"}, {"CBA.ASX", "CBA"}, {"wes.au", "WES"}, {"AAPL", "AAPL"}, {"X.AX.AX", "X.AX"}, {".AX", ".AX"}})
        EXPECT_EQ(normaliseTicker(in), out) << in;
}

}  // namespace
}  // namespace oxbel::invest
