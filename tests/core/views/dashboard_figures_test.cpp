/*
 * Checks the dashboard figure builders against hand-made flow summaries and short ledgers parsed
 * by txLines, comparing the strings and cent amounts each one returns. A local helper derives net
 * cash flow from the other four flows so every case stays consistent, and bar segments are
 * flattened into one string so a whole layout compares in a single check. The goal tests feed the
 * settings returned by withGoalRollover into goalPlan, so what one month records is what the next
 * month's goals read back. Table-driven cases use SCOPED_TRACE so a failure names its row.
 */
#include <gtest/gtest.h>

#include "core/views/dashboard_categories.hpp"
#include "core/views/dashboard_flow.hpp"
#include "core/views/dashboard_goals.hpp"
#include "core/views/dashboard_metrics.hpp"
#include "core/views/dashboard_monthly.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using testing::jsonOf;
using testing::txLines;

// Net cash flow is income less the three outflows, so flows(100, 40, 0, 0) carries +60, which the
// metrics test expects as a surplus.
analysis::FlowSummary flows(double income, double spent, double invested, double saved) {
    analysis::FlowSummary f;
    f.earnedIncome = income;
    f.spent = spent;
    f.invested = invested;
    f.saved = saved;
    f.netCashFlow = income - spent - invested - saved;
    return f;
}

// Each segment renders as kind:width, with its tooltip in parentheses when one is set, and every
// segment is followed by a space, which is why the expected strings below end with one.
std::string segmentsOf(const FlowBar& bar) {
    std::string s;
    for (const auto& seg : bar.segments) s += seg.kind + ":" + seg.width + (seg.tooltip.empty() ? "" : "(" + seg.tooltip + ")") + " ";
    return s;
}

TEST(DashboardFlowBar, SplitsIncomeOrShowsOneSegment) {
    struct Row {
        const char* name;
        analysis::FlowSummary month;
        const char* segments;
        const char* overspent;
    };
    // Widths are percentages of income with one decimal. In the split row, 375, 125 and 100 of
    // 1000 give 37.5, 12.5 and 10.0, and the 400 left gives 40.0. When spending passes income the
    // bar is one full "over" segment whose tooltip gives the ratio, so 200 against 1 shows as
    // >9999%. With no income the bar is one neutral segment, and zero-width segments are dropped.
    const Row rows[] = {
        {"no income", flows(0, 50, 0, 0), "neutral:100.0 ", ""},
        {"spending of 120 against 100", flows(100, 120, 0, 0), "over:100.0(120% spent) ", "120% spent"},
        {"far beyond", flows(1, 200, 0, 0), "over:100.0(>9999% spent) ", ">9999% spent"},
        {"split with what is left", flows(1000, 375, 125, 100), "spent:37.5 invested:12.5 saved:10.0 left:40.0 ", ""},
        {"empty segments are left out", flows(1000, 1000, 0, 0), "spent:100.0 ", ""},
        {"investing beyond income leaves nothing", flows(100, 50, 80, 0), "spent:50.0 invested:80.0 ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlowBar bar = flowBar(row.month);
        EXPECT_EQ(segmentsOf(bar), row.segments);
        EXPECT_EQ(bar.overspent, row.overspent);
    }
    // The earnt label keeps cents and thousands separators, while the legend amount rounds 1234.56
    // to whole dollars and its cents field keeps the exact 123456.
    FlowBar bar = flowBar(flows(5000.5, 1234.56, 0, 0));
    EXPECT_EQ(bar.earnt, "EARNT $5,000.50");
    EXPECT_EQ(bar.legend[0].amount, "$1,235");
    EXPECT_EQ(bar.legend[0].cents, 123456);
}

TEST(DashboardMetrics, NetFlowCarriesItsSignAndWord) {
    // The second argument feeds the first tile, so -420.4 shows as -$420 with -42040 cents; tile 3
    // is the net flow, here 100 − 40 = +60.
    auto surplus = metrics(flows(100, 40, 0, 0), -420.4);
    EXPECT_EQ(surplus[0].value, "-$420");
    EXPECT_EQ(surplus[0].cents, -42040);
    EXPECT_EQ(surplus[3].value, "+$60");
    EXPECT_EQ(surplus[3].sub, "Surplus");
    EXPECT_EQ(surplus[3].tone, "green");
    // Zero net flow still reads as a surplus with a plus sign, while -10 reads as a deficit in
    // red.
    auto none = metrics(flows(0, 0, 0, 0), 0);
    EXPECT_EQ(none[3].value, "+$0");
    EXPECT_EQ(none[3].sub, "Surplus");
    auto deficit = metrics(flows(0, 10, 0, 0), 0);
    EXPECT_EQ(deficit[3].value, "-$10");
    EXPECT_EQ(deficit[3].sub, "Deficit");
    EXPECT_EQ(deficit[3].tone, "red");
}

TEST(DashboardGoals, GoalsIncludeHalfOfLastMonthsShortfall) {
    // Investing 20% of 1000 gives 200 and saving 10% gives 100; the save share is read even though
    // it is given as a string. Last month's 100 rollover adds 50 to each goal, giving 250 and 150.
    json::Value settings = jsonOf(R"({"investGoalPct":20,"saveGoalPct":"10","goalRollovers":{"2025-02":100}})");
    GoalPlan plan = goalPlan(flows(1000, 0, 250, 0), settings, "2025-03");
    EXPECT_EQ(plan.investGoalCents, 25000);  // 200 + 50
    EXPECT_EQ(plan.saveGoalCents, 15000);    // 100 + 50
    EXPECT_EQ(plan.investShortfallCents, 0);
    EXPECT_EQ(plan.saveShortfallCents, 15000);
    // The invest bar is complete at 250 of 250 and the save bar stands at 0 of 150, so the note
    // names only the save shortfall.
    GoalCard card = goalCard(plan, settings);
    EXPECT_EQ(card.shares, "20% invest · 10% save");
    EXPECT_EQ(card.basis, "Based on $1,000 income this month · $100 rolled over");
    EXPECT_EQ(card.bars[0].figures, "$250 / $250 (20%)");
    EXPECT_EQ(card.bars[0].progress, "100%");
    EXPECT_TRUE(card.bars[0].complete);
    EXPECT_EQ(card.bars[1].figures, "$0 / $150 (10%)");
    EXPECT_EQ(card.bars[1].progress, "0%");
    EXPECT_EQ(card.note, "Save: $150 short. Shortfall rolls to next month.");

    // With no percentages in settings both shares default to 25%, and with no income the basis
    // line says so and the note stays empty.
    GoalCard idle = goalCard(goalPlan(flows(0, 0, 0, 0), jsonOf("{}"), "2025-03"), jsonOf("{}"));
    EXPECT_EQ(idle.shares, "25% invest · 25% save");
    EXPECT_EQ(idle.basis, "No income recorded this month yet");
    EXPECT_EQ(idle.bars[0].progress, "0%");
    EXPECT_EQ(idle.note, "");
}

// Regression: the card promised "Shortfall rolls to next month." but nothing wrote
// goalRollovers, so the next month's goals never carried it.
TEST(DashboardGoals, ShortfallIsRecordedWhenTheNextMonthOpens) {
    // The settings below carry no goal shares, so the 25% defaults apply and January's goals are
    // 250 each against 1000 income.
    auto txs = txLines({
        "a 2025-01-05 income 1000 A",
        "b 2025-01-09 invest 100 A",   // invest goal 250: 150 short
        "c 2025-01-20 save 250 A",     // save goal met
        "d 2025-02-01 income 800 A",
    });
    json::Value settings = jsonOf(R"({"x":1})");
    // Opening February writes January's shortfall under its month key, after the keys already in
    // the settings.
    auto recorded = withGoalRollover(settings, txs, "2025-02-01");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(json::stringify(*recorded), R"({"x":1,"goalRollovers":{"2025-01":150}})");
    // February's goals now carry half of it each.
    GoalPlan feb = goalPlan(flows(800, 0, 0, 0), *recorded, "2025-02");
    // 25% of 800 is 20000 cents, and half of the 15000 carried adds 7500.
    EXPECT_EQ(feb.investGoalCents, 20000 + 7500);
    // Nothing changed since: nothing to write.
    EXPECT_FALSE(withGoalRollover(*recorded, txs, "2025-02-20"));
    // A month without earned income promised nothing.
    EXPECT_FALSE(withGoalRollover(settings, txs, "2025-01-10"));  // December had no rows
    // January opened in a new year looks back at December.
    EXPECT_EQ(previousMonthKey("2025-01"), "2024-12");
}

// Regression: the rollover was frozen at the first opening of the new month, so last month's
// statement imported later never corrected what was carried.
TEST(DashboardGoals, LateRowsOfLastMonthCorrectTheRolloverUntilTheNextMonthEnds) {
    auto january = txLines({
        "a 2025-01-05 income 1000 A",
        "b 2025-01-09 invest 100 A",  // invest goal 250: 150 short; save goal 250 met below
        "c 2025-01-20 save 250 A",
        "d 2025-02-01 income 800 A",
    });
    auto opened = withGoalRollover(jsonOf("{}"), january, "2025-02-01");
    ASSERT_TRUE(opened);

    struct Row { const char* name; const char* lateRow; const char* today; const char* rollovers; };
    // The stored figure is the sum of both goals' shortfalls. A late income of 400 lifts each goal
    // to 350; invest is then 250 short with 100 invested and save is 100 short with 250 saved, 350
    // in all. A late investment of 150 meets both goals, so January's key is removed rather than
    // set to zero.
    const Row rows[] = {
        {"a late row narrows the shortfall", "l 2025-01-28 invest 100 A", "2025-02-20", R"({"2025-01":50})"},
        {"a late row clears it", "l 2025-01-28 invest 150 A", "2025-02-27", R"({})"},
        {"a late row raises it", "l 2025-01-28 income 400 A", "2025-02-10", R"({"2025-01":350})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto withLate = january;
        withLate.push_back(txLines({row.lateRow})[0]);
        // Each correction starts from the settings written when February opened, with today still
        // inside February.
        auto corrected = withGoalRollover(*opened, withLate, row.today);
        ASSERT_TRUE(corrected);
        EXPECT_EQ(json::stringify((*corrected)["goalRollovers"]), row.rollovers);
    }

    // Once February has ended, January's entry stays as it was; only February's is written.
    auto withLate = january;
    withLate.push_back(txLines({"l 2025-01-28 invest 150 A"})[0]);
    // This late row would clear January's shortfall if February were still open, as the second
    // table row shows.
    auto march = withGoalRollover(*opened, withLate, "2025-03-02");
    ASSERT_TRUE(march);
    EXPECT_EQ((*march)["goalRollovers"]["2025-01"].asNumber(), 150);
    EXPECT_TRUE((*march)["goalRollovers"]["2025-02"].isNumber());
}

TEST(DashboardMonthly, ShowsBegunMonthsAndMonthsWithRowsFromJuly) {
    auto txs = txLines({
        "a 2024-07-03 income 100 A",
        "b 2024-07-04 expense 40 A {\"category\":\"Groceries\"}",
        "c 2024-09-10 save 25 A",
        "d 2024-12-24 expense 70 A",  // dated ahead
        "e 2024-06-30 income 999 A",  // the year before
    });
    // With today on 2024-09-15 the overview runs from July. August appears with no rows because it
    // has begun, and October and November are absent. December appears because of a row dated
    // ahead, and the June row falls outside the range.
    auto months = monthlyOverview(scanLedger(txs, "2024-09-15").months, "2024-09-15");
    ASSERT_EQ(months.size(), 4u);
    EXPECT_EQ(months[0].label, "Jul '24");
    EXPECT_EQ(months[0].incomeCents, 10000);
    EXPECT_EQ(months[0].expensesCents, 4000);
    EXPECT_EQ(months[1].key, "2024-08");
    EXPECT_EQ(months[2].savedCents, 2500);
    EXPECT_EQ(months[3].label, "Dec '24");
    EXPECT_EQ(months[3].expensesCents, 7000);
}

// Regression: the page let the chart pick its own ticks and rounded them to whole dollars, so an
// empty chart's axis read "$1, $1, $0" (0.5 twice rounded up).
TEST(DashboardMonthly, AxisTicksAreDistinctAndLabelledExactly) {
    // Each case puts topCents on the busier month and half of it on the other, so the tallest bar
    // is topCents.
    struct Row { const char* name; std::int64_t topCents; const char* labels; };
    // Ticks start at $0 and step evenly until they reach the tallest bar. 999 dollars stops at
    // $1k, while 1,001 needs $2k. 1,234,567 dollars steps by 500k up to $1,500k, with thousands
    // still grouped inside the k label. An empty chart still gets a $50 step, so its ticks do not
    // repeat.
    const Row rows[] = {
        {"empty chart", 0, "$0 $50 $100"},
        {"forty cents", 40, "$0 $1"},
        {"three dollars", 300, "$0 $1 $2 $3"},
        {"a small month", 12000, "$0 $50 $100 $150"},
        {"just under a thousand", 99900, "$0 $1k"},
        {"thousands", 240000, "$0 $1k $2k $3k"},
        {"just over a thousand", 100100, "$0 $1k $2k"},
        {"millions", 123456700, "$0 $500k $1,000k $1,500k"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MonthFlows busy{"2024-08", "Aug '24"};
        busy.expensesCents = row.topCents;
        MonthFlows quiet{"2024-07", "Jul '24"};
        quiet.incomeCents = row.topCents / 2;
        std::vector<AxisTick> ticks = monthlyAxis({quiet, busy});
        std::string labels;
        for (const AxisTick& t : ticks) labels += (labels.empty() ? "" : " ") + t.label;
        EXPECT_EQ(labels, row.labels);
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks.front().dollars, 0);
        EXPECT_GE(ticks.back().dollars * 100, static_cast<double>(row.topCents)) << "the top tick covers every bar";
    }
}

TEST(DashboardCategories, SortsColoursAndSharesThisMonthsSpending) {
    auto txs = txLines({
        "a 2025-03-01 expense 50 A {\"category\":\"Groceries\"}",
        "b 2025-03-02 expense 30 A",
        "c 2025-03-03 expense 20 A {\"category\":\"Utilities\"}",
        "d 2025-03-03 expense 99 A {\"category\":\"Savings\"}",
        "e 2025-03-03 received 99 A {\"category\":\"Groceries\"}",
    });
    // The Savings-category expense and the received row are left out, so the total is 50 + 30 + 20
    // = 100 dollars. Categories sort by amount: Groceries takes its own colour and emoji, and the
    // others take neutral colours in turn.
    CategoryBreakdown b = categoryBreakdown(txs);
    ASSERT_EQ(b.categories.size(), 3u);
    EXPECT_EQ(b.totalCents, 10000);
    EXPECT_EQ(b.categories[0].name, "Groceries");
    EXPECT_EQ(b.categories[0].color, "#4ade80");
    EXPECT_EQ(b.categories[0].emoji, "🛒");
    EXPECT_EQ(b.categories[0].share, "50%");
    EXPECT_EQ(b.categories[1].name, "Uncategorised");
    EXPECT_EQ(b.categories[1].color, "#94a3b8");  // first neutral colour
    EXPECT_EQ(b.categories[2].name, "Utilities");
    EXPECT_EQ(b.categories[2].color, "#64748b");  // built-in without a colour takes the next
    EXPECT_EQ(b.categories[2].amount, "$20");
    EXPECT_EQ(b.categories[2].exact, "$20.00");
    EXPECT_EQ(categoryBreakdown({}).empty, "No expenses this month.");
}

}  // namespace
}  // namespace oxbel::views
