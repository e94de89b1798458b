// The exports at scale: a transactions PDF of 10,000 rows (about 220 pages; target ≤ 1 s) and the
// category report over 100,000 transactions (target ≤ 20 ms warm). Each checks its answer first.
// The report's time includes freeing it: a report that held its own copies of the rows paid for
// them twice, once here.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "core/analysis/category_report.hpp"
#include "core/exporting/transactions_export.hpp"
#include "core/ledger/classify.hpp"
#include "tools/generate_ledger/ledger_records.hpp"

namespace oxbel::bench {
namespace {

const ledger::LedgerData& ledgerOnce() {
    static const ledger::LedgerData data = *generator::ledgerOf(generator::makePlan({100000, 42}));
    return data;
}

[[noreturn]] void wrongAnswer(const char* what) {
    std::fprintf(stderr, "wrong answer: %s\n", what);
    std::exit(1);
}

const exporting::DocumentHead kHead{
    "Transactions", {"From 01/07/2024 to 30/06/2025", "Profile: All profiles", "Account: All accounts"}, "2025-07-01"};

void BM_TransactionsPdf10k(benchmark::State& state) {
    const auto& all = ledger::items(ledgerOnce().transactions);
    const std::span<const ledger::TxPtr> rows(all.data(), 10000);
    const std::string pdf = exporting::transactionsPdf(rows, kHead);
    // 41 rows on the first page, 46 on each later one.
    const std::size_t pages = 1 + (10000 - 41 + 45) / 46;
    if (pdf.find("/Count " + std::to_string(pages) + " ") == std::string::npos) wrongAnswer("page count");
    for (auto _ : state) benchmark::DoNotOptimize(exporting::transactionsPdf(rows, kHead));
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_TransactionsPdf10k)->Unit(benchmark::kMillisecond);

void BM_CategoryReport100k(benchmark::State& state) {
    const auto& all = ledger::items(ledgerOnce().transactions);
    const analysis::CategoryReport report = analysis::buildCategoryReport(all);
    std::size_t counted = 0;
    for (const ledger::TxPtr& tx : all) counted += ledger::counts(*tx) ? 1 : 0;
    if (report.totals.count != counted || report.totals.count + report.moved.size() != all.size())
        wrongAnswer("counted rows");
    for (auto _ : state) benchmark::DoNotOptimize(analysis::buildCategoryReport(all));
}
BENCHMARK(BM_CategoryReport100k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oxbel::bench

BENCHMARK_MAIN();
