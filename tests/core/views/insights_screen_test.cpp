/*
 * Checks the insights screen's JSON, which insightsView builds from a ledger and options for
 * today, date style, period key and spend period. Tests read its nested objects and join its text
 * segments. Decisions about recurring payments live in settings: tests apply them through analysis
 * helpers, copy the ledger with the new settings and render again. Each step shows an item moving
 * from sorting to a confirmed card, and an answer retiring a lapse question. Other tests cover the
 * safe-to-spend card, tax annualising, the eating-out comparison, the merchant list and the period
 * picker with the joining rules of chosenPeriod.
 */
#include <gtest/gtest.h>

#include "core/analysis/recurring_decisions.hpp"
#include "core/categorise/merchant_key.hpp"
#include "core/views/insights_screen.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using testing::ledgerFrom;

// A failed render is recorded as a test failure and an empty json::Value is returned, so the
// caller's own checks fail instead of the test stopping.
json::Value viewOf(const ledger::LedgerData& ledger, std::string key, std::string today = "2025-03-20",
                   std::string period = "day") {
    auto view = insightsView(ledger, {std::move(today), "iso", std::move(key), std::move(period)});
    EXPECT_TRUE(view) << (view ? "" : view.error());
    return view ? *view : json::Value();
}

// An index past the end records a failure and returns a static empty value, so the returned
// reference stays valid.
const json::Value& at(const json::Value& list, std::size_t i) {
    static const json::Value none;
    auto items = list.asArray();
    EXPECT_LT(i, items.size());
    return i < items.size() ? items[i] : none;
}

std::string text(const json::Value& v) { return std::string(v.asString()); }

// Concatenates each segment's text and drops flags such as strong, so a whole paragraph compares
// in one check.
std::string joined(const json::Value& segments) {
    std::string all;
    for (const json::Value& s : segments.asArray()) all += s["text"].asString();
    return all;
}

// A streaming service charged monthly whose price rose, and a gym that stopped in December.
constexpr std::string_view kRecurring = R"(
    account A {"name":"Everyday","short":"EVD","color":"#123456","balance":2000}
    s1 2024-11-05 expense 15.99 A {"description":"Streamflix","category":"Entertainment"}
    s2 2024-12-05 expense 15.99 A {"description":"Streamflix","category":"Entertainment"}
    s3 2025-01-05 expense 15.99 A {"description":"Streamflix","category":"Entertainment"}
    s4 2025-02-05 expense 18.99 A {"description":"Streamflix","category":"Entertainment"}
    s5 2025-03-05 expense 18.99 A {"description":"Streamflix","category":"Entertainment"}
    g1 2024-09-10 expense 60 A {"description":"Iron Gym","category":"Health"}
    g2 2024-10-10 expense 60 A {"description":"Iron Gym","category":"Health"}
    g3 2024-11-10 expense 60 A {"description":"Iron Gym","category":"Health"}
)";

// Copies the ledger into a new LedgerData with only its settings replaced, leaving the input
// ledger as it was.
ledger::LedgerPtr withSettings(const ledger::LedgerPtr& ledger, Result<json::Value> settings) {
    EXPECT_TRUE(settings);
    auto next = std::make_shared<ledger::LedgerData>(*ledger);
    next->settings = *settings;
    return next;
}

TEST(InsightsScreen, DecisionsMoveAnItemFromSortingToItsCardAndAnswersRetireIt) {
    auto ledger = ledgerFrom(kRecurring);
    const std::string stream = categorise::merchantKey("Streamflix");
    const std::string gym = categorise::merchantKey("Iron Gym");
    // Before any decision both merchants wait to be sorted. The streaming charge rising from 15.99
    // to 18.99 is 3 a month, or +$36 a year.
    json::Value before = viewOf(*ledger, "2025-03");
    ASSERT_TRUE(before["recurring"]["sort"].isObject());
    EXPECT_EQ(text(before["recurring"]["sort"]["side"]), "2 to sort");
    EXPECT_TRUE(before["recurring"]["question"].isNull());  // nothing confirmed yet
    // The price rise shows whether confirmed or not.
    const json::Value& rises = before["recurring"]["rises"];
    ASSERT_TRUE(rises.isObject());
    EXPECT_EQ(text(at(rises["rows"], 0)["change"]), "$15.99 → $18.99");
    EXPECT_EQ(text(at(rises["rows"], 0)["perYear"]), "+$36/yr");

    // Each merchant is marked as a subscription under its merchant key, and chaining through
    // withSettings keeps the first decision when the second is added.
    auto sorted = withSettings(ledger, analysis::withRecurringKind(ledger->settings, stream, "subscription", "t"));
    sorted = withSettings(sorted, analysis::withRecurringKind(sorted->settings, gym, "subscription", "t"));
    json::Value after = viewOf(*sorted, "2025-03");
    EXPECT_TRUE(after["recurring"]["sort"].isNull());
    const json::Value& subs = after["recurring"]["subscriptions"];
    EXPECT_EQ(text(subs["side"]), "2 confirmed");
    // The gym lapsed: four months without a charge.
    const json::Value& question = after["recurring"]["question"];
    ASSERT_TRUE(question.isObject());
    EXPECT_EQ(text(question["title"]), "Iron Gym has stopped");
    EXPECT_EQ(text(at(question["answers"], 0)["text"]), "I cancelled it");

    // Answering "cancelled" for the gym removes the question and drops the gym from the confirmed
    // count, leaving the streaming service alone.
    auto cancelled = withSettings(sorted, analysis::withLapseAnswer(sorted->settings, gym, "cancelled", "2025-03-20"));
    json::Value answered = viewOf(*cancelled, "2025-03");
    EXPECT_TRUE(answered["recurring"]["question"].isNull());
    EXPECT_EQ(text(answered["recurring"]["subscriptions"]["side"]), "1 confirmed");
    EXPECT_EQ(text(at(answered["recurring"]["subscriptions"]["rows"], 0)["label"]), "Streamflix");
}

TEST(InsightsScreen, SafeToSpendTitlesTextsAndTheSwitchFollowTheStatus) {
    // Rent of 1,200 confirmed, due on the 30th, against a balance of 1,000: short.
    std::string rent = categorise::merchantKey("Rent");
    // The opening 4,600 less three rents of 1,200 leaves 1,000, below the 1,200 rent due on the
    // 30th.
    std::string lines = "account A {\"name\":\"Everyday\",\"balance\":4600}\n"
                        "settings {\"recurringDecisions\":{\"" + rent + "\":{\"kind\":\"bill\"}}}\n"
                        "r1 2024-12-30 expense 1200 A {\"description\":\"Rent\"}\n"
                        "r2 2025-01-30 expense 1200 A {\"description\":\"Rent\"}\n"
                        "r3 2025-02-28 expense 1200 A {\"description\":\"Rent\"}\n";
    json::Value shortView = viewOf(*ledgerFrom(lines), "2025-03", "2025-03-04");
    const json::Value& card = shortView["safe"];
    EXPECT_EQ(text(card["status"]), "short");
    EXPECT_EQ(text(card["title"]), "Won't cover it");
    EXPECT_FALSE(card["showSwitch"].asBool());
    EXPECT_TRUE(joined(card["text"]).starts_with(
        "$1,200 of bills and subscriptions fall due in the next 30 days, and there is $1,000 to meet them."))
        << joined(card["text"]);
    // The 4th: no pace yet, so the card says the figure is bills only.
    ASSERT_EQ(card["notes"].asArray().size(), 1u);
    EXPECT_EQ(text(at(card["notes"], 0)), "Too little of the month has gone to judge a spending rate, so this is bills only so far.");
}

TEST(InsightsScreen, TightNamesTheBillDueOnTheDayTheMoneyRunsOut) {
    std::string power = categorise::merchantKey("Power Co");
    // 1,000 available on the 10th, the 800 bill due on the 15th, 50 a day of other spending.
    std::string lines = "account A {\"name\":\"Everyday\",\"balance\":3900}\n"
                        "settings {\"recurringDecisions\":{\"" + power + "\":{\"kind\":\"bill\"}}}\n"
                        "p1 2024-12-15 expense 800 A {\"description\":\"Power Co\"}\n"
                        "p2 2025-01-15 expense 800 A {\"description\":\"Power Co\"}\n"
                        "p3 2025-02-15 expense 800 A {\"description\":\"Power Co\"}\n"
                        "c1 2025-03-01 expense 500 A {\"description\":\"Market\",\"category\":\"Groceries\"}\n";
    // The balance of 3,900, less three bills of 800 and the 500 grocery row, leaves 1,000 on the
    // 10th, and 500 over ten days is the pace of 50 a day. After the 800 bill, 200 ÷ 30 gives the
    // 6.67 daily figure, and seven of those give the weekly 46.67.
    json::Value view = viewOf(*ledgerFrom(lines), "2025-03", "2025-03-10");
    const json::Value& card = view["safe"];
    EXPECT_EQ(text(card["status"]), "tight");
    EXPECT_EQ(text(card["title"]), "Tight");
    EXPECT_EQ(text(card["figure"]), "$6.67");
    EXPECT_EQ(joined(card["text"]),
              "The bills are covered, but not at $50 a day. You run out on 2025-03-15, when Power Co is due. "
              "Staying under $6.67 a day gets you through.");
    EXPECT_TRUE(at(card["text"], 1)["strong"].asBool());
    json::Value weekly = viewOf(*ledgerFrom(lines), "2025-03", "2025-03-10", "week");
    EXPECT_EQ(text(weekly["safe"]["figure"]), "$46.67");
    EXPECT_EQ(text(weekly["spendPeriod"]["id"]), "week");
}

// March holds 3,100 of income, two cafe visits under two spellings on two accounts, and one
// deductible office expense with the Unassigned profile. February holds three cafe visits to
// compare against.
constexpr std::string_view kWindow = R"(
    account A {"name":"Everyday","short":"EVD","color":"#123456","balance":0}
    account B {"name":"Card","short":"CRD","balance":0}
    i1 2025-03-01 income 3100 A {"description":"Salary"}
    e1 2025-03-02 expense 20 A {"description":"Cafe Uno","category":"Food & Drink","profile":"Personal"}
    e2 2025-03-09 expense 30 B {"description":"CAFE UNO","category":"Food & Drink","profile":"Personal"}
    e3 2025-03-03 expense 100 A {"description":"Office Depot","category":"Office","deductible":true,"profile":"Unassigned"}
    e4 2025-02-03 expense 15 A {"description":"Cafe Uno","category":"Food & Drink"}
    e5 2025-02-04 expense 15 A {"description":"Cafe Uno","category":"Food & Drink"}
    e6 2025-02-05 expense 15 A {"description":"Cafe Uno","category":"Food & Drink"}
)";

TEST(InsightsScreen, AMonthWindowIsAnnualisedForTaxAndComparedWithTheMonthBefore) {
    // March's 3,100 over 31 days is 100 a day, and over 365 days that gives the annualised 36,500.
    json::Value view = viewOf(*ledgerFrom(kWindow), "2025-03");
    EXPECT_EQ(text(view["period"]["label"]), "March 2025");
    const json::Value& tax = view["tax"];
    EXPECT_EQ(text(tax["side"]), "annualised from March 2025");
    EXPECT_TRUE(text(tax["explain"]).starts_with(
        "A FULL YEAR at this rate: $3,100 earned in March 2025 scales up to $36,500 a year, and that is the income taxed above, not the March 2025 slice of it."));
    EXPECT_EQ(text(tax["unassigned"]["count"]), "1 transaction here has no profile yet.");
    ASSERT_TRUE(tax["saving"].isString());

    const json::Value& eating = view["eatingOut"];
    // Two visits in March against three in February give "1 fewer", in green. 50 in total is 25 a
    // visit, and 50 of 3,100 income is 1.6%.
    EXPECT_EQ(text(eating["count"]), "2");
    EXPECT_EQ(text(eating["times"]), "times that month");
    EXPECT_EQ(text(eating["comparison"]["text"]), "1 fewer than last month");
    EXPECT_EQ(text(eating["comparison"]["tone"]), "green");
    EXPECT_EQ(text(eating["detail"]), "$50.00 in total, $25.00 a time · 1.6% of income");

    // One merchant under two spellings, labelled with the latest, on two accounts.
    const json::Value& top = at(view["merchants"]["rows"], 1);
    // Row 0 is the 100 office expense on EVD, ahead of the 50 cafe pair. The cafe row takes the
    // spelling of its latest visit, the one on the 9th.
    EXPECT_EQ(text(top["label"]), "CAFE UNO");
    EXPECT_EQ(text(top["meta"]), "2 times · $25.00 avg");
    EXPECT_TRUE(top["others"].asBool());
    EXPECT_EQ(text(top["month"]), "2025-03");
    EXPECT_EQ(text(at(view["merchants"]["rows"], 0)["account"]), "EVD");
    EXPECT_TRUE(at(view["merchants"]["rows"], 0)["profile"].isNull());  // "Unassigned" shows no pill
}

TEST(InsightsScreen, AllTimeHasNoComparisonAndAFinancialYearIsNotScaled) {
    // An empty key means all time, which has no earlier period to compare with.
    json::Value all = viewOf(*ledgerFrom(kWindow), "");
    EXPECT_TRUE(all["eatingOut"]["comparison"].isNull());
    EXPECT_EQ(text(all["eatingOut"]["times"]), "times overall");
    // fy2024 is the financial year holding March 2025, so no scaling line shows and the
    // explanation works from 3,100 of income less the 100 deductible expense.
    json::Value fy = viewOf(*ledgerFrom(kWindow), "fy2024");
    EXPECT_TRUE(fy["tax"]["side"].isNull());
    EXPECT_TRUE(text(fy["tax"]["explain"]).starts_with("On $3,100 income less $100 deductions. It knows"));
}

TEST(InsightsScreen, ThePickerMarksEmptyMonthsAndKeepsTheChosenKeysOption) {
    // fy2019 has no rows in this ledger, yet the picker keeps it selected and offers it among the
    // financial years.
    json::Value view = viewOf(*ledgerFrom(kWindow), "fy2019");
    const json::Value& picker = view["period"];
    EXPECT_EQ(text(picker["year"]), "fy2019");
    EXPECT_EQ(text(at(picker["months"], 0)["label"]), "All months");
    EXPECT_EQ(text(at(picker["months"], 3)["label"]), "March (empty)");  // the prefix year is 2019
    bool offered = false;
    for (const json::Value& o : picker["financialYears"].asArray()) offered |= o["value"].asString() == "fy2019";
    EXPECT_TRUE(offered);
    json::Value march = viewOf(*ledgerFrom(kWindow), "2025-03");
    EXPECT_EQ(text(at(march["period"]["months"], 3)["label"]), "March");
}

TEST(InsightsScreen, PickerChoicesFollowTheJoiningRules) {
    struct Row {
        const char* choice;
        const char* value;
        const char* current;
        const char* key;
    };
    // A year choice keeps the current month only for a y-prefixed calendar year. A month choice
    // joins the month to the current key's year, or to today's year when the key has none. An
    // empty month falls back to the calendar year of the current key.
    const Row rows[] = {
        {"key", "ytd", "2025-03", "ytd"},
        {"year", "y2024", "2025-03", "2024-03"},   // the month survives a calendar year
        {"year", "fy2023", "2025-03", "fy2023"},   // and is dropped for any other
        {"month", "05", "fy2024", "2024-05"},
        {"month", "", "2025-03", "y2025"},
        {"month", "07", "", "2025-07"},            // no year part: today's year
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.choice) + " " + row.value);
        EXPECT_EQ(chosenPeriod(row.choice, row.value, row.current, "2025-03-20"), std::optional<std::string>(row.key));
    }
    // An unknown choice gives no key.
    EXPECT_FALSE(chosenPeriod("decade", "x", "", "2025-03-20"));
}

}  // namespace
}  // namespace oxbel::views
