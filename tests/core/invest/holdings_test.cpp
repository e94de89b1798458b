// Parcels, FIFO sales, the year's capital gains and corporate actions, on small holdings written
// as JSON beside each expectation.

#include <gtest/gtest.h>

#include "core/invest/actions.hpp"
#include "core/invest/sales.hpp"
#include "core/invest/tax_figures.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::invest {
namespace {

// Parses JSON text through readHolding, so every test builds its holding from the same reader the
// app uses.
Holding holdingOf(std::string_view text) { return readHolding(testing::jsonOf(text)); }

// Two parcels: 100 at 10.00 (fees 20) bought 2022-01-10 and 100 at 12.00 (fees 10) 2023-06-01.
constexpr std::string_view kTwoParcels = R"({"id":"h1","ticker":"BHP.AX","account":"a1","lots":[
  {"id":"p1","date":"2022-01-10","units":100,"price":10,"fees":20},
  {"id":"p2","date":"2023-06-01","units":100,"price":12,"fees":10}]})";

// Worked case: proceeds are 150 × 15 − 30 fees = 2220. p1 costs 100 × 10 + 20 = 1020. Half of p2
// costs 50 × 12 + 5 of its fees = 605, so the total cost is 1625 and the gain 595. p1 was held
// past twelve months, so it alone is discountable. Its share of proceeds is 100/150 × 2220 = 1480,
// and 1480 − 1020 = 460.
TEST(Sales, MatchesOldestParcelsFirstWithTheirOwnCostBaseAndDiscount) {
    auto sale = planSale(holdingOf(kTwoParcels), {"2023-09-01", 150, 15, 30, ""}, "d1");
    ASSERT_TRUE(sale) << sale.error();
    EXPECT_DOUBLE_EQ(sale->proceeds, 2220.00);
    ASSERT_EQ(sale->matched.size(), 2u);
    EXPECT_EQ(sale->matched[0].lotId, "p1");
    EXPECT_DOUBLE_EQ(sale->matched[0].units, 100);
    EXPECT_DOUBLE_EQ(sale->matched[0].costBase, 1020.00);
    EXPECT_TRUE(sale->matched[0].discountEligible);
    EXPECT_EQ(sale->matched[1].lotId, "p2");
    EXPECT_DOUBLE_EQ(sale->matched[1].units, 50);
    EXPECT_DOUBLE_EQ(sale->matched[1].costBase, 605.00);
    EXPECT_FALSE(sale->matched[1].discountEligible);
    EXPECT_DOUBLE_EQ(sale->costBase, 1625.00);
    EXPECT_DOUBLE_EQ(sale->gain, 595.00);
    EXPECT_DOUBLE_EQ(sale->discountableGain, 460.00);  // 1,480.00 − 1,020.00
}

TEST(Sales, LeavesUnitsPerParcelAndAverageCostOfWhatIsHeld) {
    Holding h = holdingOf(kTwoParcels);
    // (1000 + 20 + 1200 + 10) / 200 = 11.15 per unit, with fees included in cost.
    EXPECT_DOUBLE_EQ(averageCost(h), (100 * 10 + 20 + 100 * 12 + 10) / 200.0);
    // withDisposal records the planned sale, after which the remaining units per parcel follow
    // from its matched parcels.
    h = withDisposal(h, *planSale(h, {"2023-09-01", 150, 15, 30, ""}, "d1"));
    EXPECT_DOUBLE_EQ(unitsHeld(h), 50);
    EXPECT_DOUBLE_EQ(unitsLeft(h, h.lots[0]), 0);
    EXPECT_DOUBLE_EQ(unitsLeft(h, h.lots[1]), 50);
    EXPECT_DOUBLE_EQ(averageCost(h), (50 * 12 + 5) / 50.0);  // the second parcel's fees pro rata
}

TEST(Sales, RefusesMoreThanHeldBeyondTheTolerance) {
    const Holding h = holdingOf(kTwoParcels);
    struct Case { double units; bool ok; std::string message; };
    // A sale just over the 200 units held is accepted within a tiny tolerance. 200.01 is refused
    // with a message, and zero or negative units are always refused.
    for (const Case& c : std::vector<Case>{
             {200.0000000005, true, ""},
             {200.01, false, "Only 200 units held, so 200.01 can't be sold."},
             {0, false, "Units must be a positive number."},
             {-5, false, "Units must be a positive number."}}) {
        auto sale = planSale(h, {"2024-01-01", c.units, 10, 0, ""}, "d");
        EXPECT_EQ(bool(sale), c.ok) << c.units;
        if (!c.ok && !sale) {
            EXPECT_EQ(sale.error(), c.message);
        }
    }
}

TEST(Sales, MatchesUndatedParcelsFirstInListOrderWithoutDiscount) {
    const Holding h = holdingOf(R"({"id":"h","ticker":"X","lots":[
      {"id":"dated","date":"2010-01-01","units":10,"price":1},
      {"id":"u1","date":"","dateUnknown":true,"units":5,"price":2},
      {"id":"u2","date":"","dateUnknown":true,"units":5,"price":3}]})");
    // 12 units take u1's 5 and u2's 5 in list order, then 2 from the dated parcel. Undated parcels
    // come first even though the dated one is older.
    auto sale = planSale(h, {"2024-01-01", 12, 5, 0, ""}, "d");
    ASSERT_TRUE(sale);
    ASSERT_EQ(sale->matched.size(), 3u);
    EXPECT_EQ(sale->matched[0].lotId, "u1");
    EXPECT_EQ(sale->matched[1].lotId, "u2");
    EXPECT_EQ(sale->matched[2].lotId, "dated");
    EXPECT_DOUBLE_EQ(sale->matched[2].units, 2);
    // An undated parcel is never discount-eligible, because its holding period cannot be checked.
    EXPECT_FALSE(sale->matched[0].discountEligible);
    EXPECT_TRUE(sale->matched[2].discountEligible);
}

TEST(Sales, DiscountOnlyStrictlyAfterTheAnniversary) {
    struct Case { const char* bought; const char* sold; bool eligible; };
    // The sale must fall after the anniversary, not on it. For a 29 February purchase, 2025-02-28
    // is not enough and 2025-03-01 is. A time after the date is ignored, and an empty or
    // unreadable date gives false.
    for (const Case& c : std::vector<Case>{
             {"2023-03-15", "2024-03-15", false},
             {"2023-03-15", "2024-03-16", true},
             {"2024-02-29", "2025-02-28", false},
             {"2024-02-29", "2025-03-01", true},
             {"2023-03-15T10:00:00", "2024-03-16", true},
             {"", "2030-01-01", false},
             {"not a date", "2030-01-01", false}}) {
        EXPECT_EQ(heldOverTwelveMonths(c.bought, c.sold), c.eligible) << c.bought << " → " << c.sold;
    }
}

// A holding whose disposals carry the given gains and discountable gains, all in FY 2024-25.
Holding soldWith(std::vector<std::pair<double, double>> gains, std::string treatment = "cgt") {
    // Disposals dated 2024-10-01 fall in year 2024, which the later test shows runs from July,
    // since 2024-06-30 belongs to 2023.
    Holding h = holdingOf(R"({"id":"h","ticker":"X"})");
    h.taxTreatment = treatment;
    for (auto [gain, discountable] : gains) {
        Disposal d;
        d.date = "2024-10-01";
        d.gain = gain;
        d.discountableGain = discountable;
        h.disposals.push_back(d);
    }
    return h;
}

TEST(CapitalGains, LossesComeOffUndiscountedGainsFirstThenTheDiscount) {
    struct Case { std::vector<std::pair<double, double>> disposals; double gains, losses, discount, net, carried; };
    // Worked first case: the 500 loss removes the 400 undiscountable part first, then 100 of the
    // 600 discountable part. The remaining 500 is halved, giving a 250 discount and 250 net. In
    // the second case, the 800 loss exceeds the 300 gain, so 500 is carried forward.
    for (const Case& c : std::vector<Case>{
             {{{1000, 600}, {-500, 0}}, 1000, 500, 250, 250, 0},
             {{{300, 300}, {-800, 0}}, 300, 800, 0, 0, 500},
             {{{1000, 1000}}, 1000, 0, 500, 500, 0},
             {{{400, 0}, {-100, 0}}, 400, 100, 0, 300, 0}}) {
        const CapitalGains g = capitalGainsForYear({soldWith(c.disposals)}, 2024);
        EXPECT_DOUBLE_EQ(g.totalGains, c.gains);
        EXPECT_DOUBLE_EQ(g.totalLosses, c.losses);
        EXPECT_DOUBLE_EQ(g.discountApplied, c.discount);
        EXPECT_DOUBLE_EQ(g.netCapitalGain, c.net);
        EXPECT_DOUBLE_EQ(g.carriedLoss, c.carried);
    }
}

TEST(CapitalGains, KeepsTradingAndOtherYearsApart) {
    Holding cfd = soldWith({{300, 0}, {-50, 0}}, "income");
    Holding shares = soldWith({{100, 0}});
    Holding lastYear = soldWith({{999, 0}});
    lastYear.disposals[0].date = "2024-06-30";
    // Only the shares sale counts. The income-treated holding goes to trading income, 300 − 50 =
    // 250, and the 2024-06-30 sale belongs to year 2023.
    EXPECT_DOUBLE_EQ(capitalGainsForYear({cfd, shares, lastYear}, 2024).netCapitalGain, 100);
    EXPECT_EQ(capitalGainsForYear({cfd, shares, lastYear}, 2024).events.size(), 1u);
    EXPECT_DOUBLE_EQ(tradingIncomeForYear({cfd, shares, lastYear}, 2024).net, 250);
    EXPECT_DOUBLE_EQ(capitalGainsForYear({cfd, shares, lastYear}, 2023).netCapitalGain, 999);
}

TEST(Dividends, FrankingCreditsAndGrossedUpIncome) {
    // The credit is cash × rate / (1 − rate), rounded to cents. 70 × 0.3 / 0.7 = 30, and 70 × 0.25
    // / 0.75 = 23.333 rounds to 23.33.
    EXPECT_DOUBLE_EQ(frankingCredit(70, 0.3), 30.00);
    EXPECT_DOUBLE_EQ(frankingCredit(70, 0.25), 23.33);
    EXPECT_DOUBLE_EQ(frankingCredit(70, 0), 0);
    const Holding h = holdingOf(R"({"id":"h","ticker":"X","dividends":[
      {"id":"v1","date":"2024-09-01","frankedAmount":70,"unfrankedAmount":10,"frankingCredit":30},
      {"id":"v2","date":"2025-07-01","frankedAmount":500,"unfrankedAmount":0,"frankingCredit":214.29}]})");
    // v2 is dated 2025-07-01, in the next year. So only v1 counts: cash 70 + 10 = 80, grossed up
    // by its 30 credit to 110.
    const Dividends d = dividendsForYear({h}, 2024);
    ASSERT_EQ(d.events.size(), 1u);
    EXPECT_DOUBLE_EQ(d.cash, 80);
    EXPECT_DOUBLE_EQ(d.frankingCredits, 30);
    EXPECT_DOUBLE_EQ(d.grossedUp, 110);
}

// A fixed action id and time, passed to every action so the recorded actions can be predicted.
const ActionStamp kStamp{"act1", "2025-01-01T00:00:00.000Z"};

TEST(Actions, SplitScalesParcelsAndOnlyTheSalesDatedBeforeIt) {
    const Holding h = holdingOf(R"({"id":"h","ticker":"X","lots":[
      {"id":"p1","date":"2023-01-01","units":100,"price":10}],
      "disposals":[
      {"id":"before","date":"2024-01-01","units":40,"matched":[{"lotId":"p1","units":40}]},
      {"id":"after","date":"2024-07-01","units":20,"matched":[{"lotId":"p1","units":20}]}]})");
    // A 2-for-1 split on 2024-06-01 doubles p1's units and halves its price. Only the disposal
    // dated before the split is rescaled, from 40 to 80. The holding is left with 200 − 80 − 20 =
    // 100 units.
    auto split = applySplit(h, "2024-06-01", 2, "", kStamp);
    ASSERT_TRUE(split) << split.error();
    const Holding& s = split->holding;
    EXPECT_DOUBLE_EQ(s.lots[0].units, 200);
    EXPECT_DOUBLE_EQ(s.lots[0].price, 5);
    EXPECT_DOUBLE_EQ(s.disposals[0].matched[0].units, 80);
    EXPECT_DOUBLE_EQ(s.disposals[1].matched[0].units, 20);  // recorded in post-split units already
    EXPECT_DOUBLE_EQ(unitsHeld(s), 100);
    EXPECT_EQ(s.lots[0].date, "2023-01-01");
    EXPECT_EQ(s.actions.back()["describe"].asString(), "Split 2-for-1 across 1 parcel");
}

TEST(Actions, SplitChecksAndSentences) {
    const Holding h = holdingOf(R"({"id":"h","ticker":"X","lots":[
      {"id":"p1","date":"2023-01-01","units":100,"price":10},{"id":"p2","date":"","units":10,"price":1}]})");
    EXPECT_EQ(applySplit(h, "2024-01-01", 0, "", kStamp).error(), "Ratio must be greater than zero.");
    EXPECT_EQ(applySplit(h, "2024-01-01", 1, "", kStamp).error(), "A ratio of 1 changes nothing.");
    const Holding dated = holdingOf(R"({"id":"h","ticker":"X","lots":[{"id":"p1","date":"2023-01-01","units":1,"price":1}]})");
    // A split dated before the only parcel was bought is refused.
    EXPECT_EQ(applySplit(dated, "2022-01-01", 2, "", kStamp).error(), "No parcels were held on that date.");
    // p2 has an empty date yet counts as held, so the 1/3 ratio is described across both parcels
    // as 1-for-3.
    auto consolidation = applySplit(h, "2024-01-01", 1.0 / 3, "", kStamp);
    ASSERT_TRUE(consolidation);
    EXPECT_EQ(consolidation->holding.actions.back()["describe"].asString(), "Consolidation 1-for-3 across 2 parcels");
}

TEST(Actions, ReturnOfCapitalBelowCostBaseIsAnExcessGain) {
    const Holding h = holdingOf(R"({"id":"h","ticker":"X","lots":[
      {"id":"p1","date":"2023-01-01","units":80,"price":10}],
      "disposals":[{"id":"d","date":"2023-06-01","units":30,"matched":[{"lotId":"p1","units":30}]}]})");
    // 50 units are left (80 − 30). Returning 12 per unit on a cost of 10 drops the price to zero,
    // and 2 × 50 = 100 becomes an excess gain. The recorded amount is 12 × 50 = 600.
    auto roc = applyReturnOfCapital(h, "2024-01-01", 12, "", kStamp);
    ASSERT_TRUE(roc);
    EXPECT_DOUBLE_EQ(roc->holding.lots[0].price, 0);
    EXPECT_DOUBLE_EQ(roc->excessGain, 100.00);  // 2.00 short on 50 units left
    EXPECT_EQ(roc->holding.actions.back()["describe"].asString(),
              "Return of capital $12 per unit across 1 parcel. $100.00 above cost base is a capital gain this year");
    EXPECT_DOUBLE_EQ(roc->holding.actions.back()["amount"].asNumber(), 600);
    EXPECT_EQ(excessNotice(roc->excessGain), "$100.00 fell below the cost base. That is a capital gain this year.");
    EXPECT_EQ(applyReturnOfCapital(h, "2024-01-01", 0, "", kStamp).error(), "Amount per unit must be greater than zero.");
}

TEST(Actions, CostBaseAdjustmentSpreadsOverUnitsLeft) {
    const Holding h = holdingOf(R"({"id":"h","ticker":"VAS","lots":[
      {"id":"p1","date":"2023-01-01","units":100,"price":10},{"id":"p2","date":"2023-02-01","units":150,"price":20}]})");
    // A 250 reduction over the 250 units held is 1 per unit, taking the prices from 10 and 20 to 9
    // and 19. Year 2023 is shown as FY23-24.
    auto cba = applyCostBaseAdjustment(h, "2024-08-01", -250, 2023, "", kStamp);
    ASSERT_TRUE(cba);
    EXPECT_DOUBLE_EQ(cba->holding.lots[0].price, 9);
    EXPECT_DOUBLE_EQ(cba->holding.lots[1].price, 19);
    EXPECT_EQ(cba->holding.actions.back()["describe"].asString(), "Reduction of $250.00 to cost base (FY23-24 statement)");
    EXPECT_EQ(applyCostBaseAdjustment(h, "2024-08-01", 0, 0, "", kStamp).error(), "Enter the amount from the statement.");
    // An adjustment dated before any parcel was bought is refused.
    EXPECT_EQ(applyCostBaseAdjustment(h, "2020-08-01", 10, 0, "", kStamp).error(), "No parcels were held on that date.");
}

TEST(Actions, ReinvestedParcelIsDatedOnThePaymentDate) {
    const Holding h = holdingOf(R"({"id":"h","ticker":"X","lots":[]})");
    // The new parcel's price is rounded to six decimal places: 41.2345678 becomes 41.234568.
    auto drp = addReinvestedParcel(h, "2024-09-20", 3.5, 41.2345678, "Dividend reinvestment", kStamp, "p9");
    ASSERT_TRUE(drp);
    ASSERT_EQ(drp->holding.lots.size(), 1u);
    EXPECT_EQ(drp->holding.lots[0].date, "2024-09-20");
    EXPECT_TRUE(drp->holding.lots[0].drp);
    EXPECT_DOUBLE_EQ(drp->holding.lots[0].price, 41.234568);
    EXPECT_EQ(drp->holding.actions.back()["describe"].asString(), "3.5 units reinvested at $41.234568");
    EXPECT_EQ(addReinvestedParcel(h, "2024-09-20", 0, 1, "", kStamp, "p").error(), "Units must be greater than zero.");
    EXPECT_EQ(addReinvestedParcel(h, "2024-09-20", 1, -1, "", kStamp, "p").error(), "Price cannot be negative.");
}

TEST(HoldingRecords, RoundTripKeepsUnknownMembersAndReadsOlderRecords) {
    // Members the reader does not know, such as extra and mine, are kept when the holding is
    // written back. manualPrice is written as null when absent.
    const Holding h = holdingOf(R"({"id":"h","ticker":"X","extra":7,"lots":[{"id":"p","date":"2024-01-01","units":1,"price":2,"mine":true}]})");
    const json::Value stored = holdingJson(h);
    EXPECT_EQ(stored["extra"].asNumber(), 7);
    EXPECT_TRUE(stored["lots"].asArray()[0]["mine"].asBool());
    EXPECT_TRUE(stored["manualPrice"].isNull());
    // An older flat record with units, buyPrice and an empty acquiredDate is read as one undated
    // parcel of 10 units. The flat units member is not written back.
    const Holding old = holdingOf(R"({"id":"h","ticker":"X","units":10,"buyPrice":3,"acquiredDate":""})");
    ASSERT_EQ(old.lots.size(), 1u);
    EXPECT_TRUE(old.lots[0].dateUnknown);
    EXPECT_DOUBLE_EQ(unitsHeld(old), 10);
    EXPECT_TRUE(holdingJson(old)["units"].isNull());
}

}  // namespace
}  // namespace oxbel::invest
