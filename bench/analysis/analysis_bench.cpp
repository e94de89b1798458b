// The dashboard view model, recurring detection and the tax screen's view model over 100,000
// generated transactions. Targets: dashboard ≤ 30 ms, detection ≤ 100 ms, tax view ≤ 30 ms,
// insights view ≤ 60 ms.
// Each benchmark checks its answer once first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/views/dashboard.hpp"
#include "core/analysis/recurring_detection.hpp"
#include "core/dates/dates.hpp"
#include "core/periods/periods.hpp"
#include "core/views/insights_screen.hpp"
#include "core/views/tax_screen.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "tools/generate_ledger/ledger_records.hpp"

namespace oxbel::bench {
namespace {

constexpr std::size_t kTransactions = 100000;

// The generated ledger, with what the benchmarks check read from the plan's statement rows.
struct GeneratedLedger {
    ledger::LedgerData data;
    std::string today;                      // the plan's last day
    std::int64_t thisMonthIncomeCents = 0;  // income rows dated in today's month
    std::int64_t lastNetflixCents = 0;      // the latest price of a monthly subscription
    std::int64_t thisYearIncomeCents = 0;   // income rows dated in today's financial year
};

GeneratedLedger generate() {
    const generator::Plan plan = generator::makePlan({kTransactions, 42});
    GeneratedLedger g;
    g.data = *generator::ledgerOf(plan);
    g.data.settings = json::withMember(
        g.data.settings, "recurringDecisions",
        json::Value(json::Object{{"netflix com", json::Value(json::Object{{"kind", "subscription"}})}}));
    g.today = dates::isoText(dates::fromDayNumber(plan.lastDay));
    for (const generator::BankRow& row : plan.rows) {
        const std::string date = dates::isoText(dates::fromDayNumber(row.day));
        if (row.kind == generator::RowKind::Income && date.starts_with(g.today.substr(0, 7)))
            g.thisMonthIncomeCents += row.cents;
        if (row.description == "NETFLIX.COM") g.lastNetflixCents = -row.cents;
        if (row.kind == generator::RowKind::Income && periods::financialYearOf(date) == periods::financialYearOf(g.today))
            g.thisYearIncomeCents += row.cents;
    }
    return g;
}

const GeneratedLedger& ledgerOnce() {
    static const GeneratedLedger g = generate();
    return g;
}

[[noreturn]] void wrongAnswer(const char* what) {
    std::fprintf(stderr, "wrong answer: %s\n", what);
    std::exit(1);
}

views::DashboardRequest requestFor(const GeneratedLedger& g) {
    return {g.today, "dmy", "month", json::Value(json::Object{})};
}

void BM_DashboardView(benchmark::State& state) {
    const GeneratedLedger& g = ledgerOnce();
    auto check = views::dashboardView(g.data, requestFor(g));
    if (!check) wrongAnswer(check.error().c_str());
    if (check->flow.incomeCents != g.thisMonthIncomeCents) wrongAnswer("this month's income");
    if (check->recent.size() != 6 || check->recent[0].dateLong.empty()) wrongAnswer("recent rows");
    if (check->accounts.everyday.size() != generator::accounts().size() || !check->accounts.trading.empty())
        wrongAnswer("account rows");
    if (check->categories.categories.empty()) wrongAnswer("categories");
    for (auto _ : state) {
        auto view = views::dashboardView(g.data, requestFor(g));
        benchmark::DoNotOptimize(view);
    }
    state.counters["transactions"] = static_cast<double>(g.data.transactions->size());
}
BENCHMARK(BM_DashboardView)->Unit(benchmark::kMillisecond);

void BM_DetectRecurring(benchmark::State& state) {
    const GeneratedLedger& g = ledgerOnce();
    analysis::DetectOptions options;
    options.today = g.today;
    options.decisions = g.data.settings["recurringDecisions"];
    auto items = analysis::detectRecurring(*g.data.transactions, options);
    // The monthly bills, the rent and the salary of the plan.
    const char* series[] = {"netflix com", "spotify au", "telstra mobile", "anytime fitness", "medibank private",
                            "rent ray white newtown", "salary acme logistics"};
    for (const std::string key : series) {
        auto found = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.key == key; });
        if (found == items.end()) wrongAnswer(("missing series " + key).c_str());
    }
    auto netflix = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.key == "netflix com"; });
    if (netflix->cadence != "monthly" || netflix->needsConfirmation || netflix->typicalAmount * 100 != static_cast<double>(g.lastNetflixCents))
        wrongAnswer("netflix");
    for (auto _ : state) {
        auto detected = analysis::detectRecurring(*g.data.transactions, options);
        benchmark::DoNotOptimize(detected);
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_DetectRecurring)->Unit(benchmark::kMillisecond);

// The tax screen for the current financial year: the one pass over the ledger, the estimate and
// the card (the reports are built only when one is opened).
json::Value taxView(const GeneratedLedger& g) {
    const tax::TaxYear year = tax::taxYear(g.data, views::taxFilters(g.data, "", "", "", g.today), g.today);
    return views::taxScreenJson(g.data, year, "dmy");
}

void BM_TaxView(benchmark::State& state) {
    const GeneratedLedger& g = ledgerOnce();
    const tax::TaxYear year = tax::taxYear(g.data, views::taxFilters(g.data, "", "", "", g.today), g.today);
    if (year.locked()) wrongAnswer("the generated year is locked");
    if (year.incomeCents != g.thisYearIncomeCents) wrongAnswer("this financial year's income");
    if (taxView(g)["card"]["total"].asString() != views::estimateCard(year).total) wrongAnswer("tax card");
    for (auto _ : state) benchmark::DoNotOptimize(taxView(g));
    state.counters["rows"] = static_cast<double>(year.working.size());
}
BENCHMARK(BM_TaxView)->Unit(benchmark::kMillisecond);

// The whole insights screen for today's month: detection, safe to spend, the window's cards, the
// tax estimate and the picker's options.
json::Value insightsView(const GeneratedLedger& g) {
    auto view = views::insightsView(g.data, {g.today, "dmy", g.today.substr(0, 7), "day"});
    if (!view) wrongAnswer(view.error().c_str());
    return *view;
}

void BM_InsightsView(benchmark::State& state) {
    const GeneratedLedger& g = ledgerOnce();
    json::Value check = insightsView(g);
    const std::string income = "$" + money::formatWholeMoney(money::centsToDollars(g.thisMonthIncomeCents)) + " that month";
    if (check["income"]["side"].asString() != income) wrongAnswer("this month's income");
    bool netflix = false;
    for (const json::Value& row : check["recurring"]["subscriptions"]["rows"].asArray()) netflix |= row["key"].asString() == "netflix com";
    if (!netflix) wrongAnswer("the confirmed subscription");
    if (check["safe"].isNull() || check["merchants"]["rows"].asArray().empty()) wrongAnswer("cards");
    for (auto _ : state) benchmark::DoNotOptimize(insightsView(g));
    state.counters["transactions"] = static_cast<double>(g.data.transactions->size());
}
BENCHMARK(BM_InsightsView)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oxbel::bench

BENCHMARK_MAIN();
