// The dashboard view model and recurring detection over 100,000 generated transactions.
// Targets: dashboard ≤ 30 ms, detection ≤ 100 ms. Each benchmark checks its answer once first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/analysis/generated_ledger.hpp"
#include "core/views/dashboard.hpp"
#include "core/analysis/recurring_detection.hpp"

namespace oxbel::bench {
namespace {

constexpr std::size_t kTransactions = 100000;

const GeneratedLedger& ledgerOnce() {
    static const GeneratedLedger g = generateLedger(kTransactions);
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
    if (check->accounts.everyday.size() != 3 || check->accounts.trading.size() != 1) wrongAnswer("account rows");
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
    for (const std::string& key : g.recurringKeys) {
        auto found = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.key == key; });
        if (found == items.end()) wrongAnswer(("missing series " + key).c_str());
    }
    auto netflix = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.key == "netflix com"; });
    if (netflix->cadence != "monthly" || netflix->needsConfirmation || netflix->typicalAmount != 22.99)
        wrongAnswer("netflix");
    for (auto _ : state) {
        auto detected = analysis::detectRecurring(*g.data.transactions, options);
        benchmark::DoNotOptimize(detected);
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_DetectRecurring)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oxbel::bench

BENCHMARK_MAIN();
