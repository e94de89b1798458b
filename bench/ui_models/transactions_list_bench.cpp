// Filter, totals and the first page of the transactions screen over 100,000 rows (target: at
// most 30 ms). The ledger is generated from a fixed seed; the answer is checked once before timing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "core/categorise/pending.hpp"
#include "core/ledger/document.hpp"
#include "core/transactions/list.hpp"
#include "tools/generate_ledger/ledger_records.hpp"

namespace {

using namespace oxbel;

const ledger::LedgerPtr& generatedLedger() {
    static const ledger::LedgerPtr ledger = generator::ledgerOf(generator::makePlan({100000, 7}));
    return ledger;
}

transactions::ListRequest request(std::string search) {
    transactions::ListRequest r;
    r.filters.fy = "2024";
    r.filters.search = std::move(search);
    r.today = "2025-09-15";
    r.dateFormat = "iso";
    return r;
}

void checkAnswer(const ledger::LedgerData& ledger, const transactions::ListRequest& r) {
    const auto rows = transactions::listedRows(ledger, r.filters, r.today);
    json::Value view = transactions::transactionsView(ledger, r);
    bool sound = view["count"].asNumber() == double(rows.size()) && !rows.empty() &&
                 view["rows"].asArray().size() == std::min<std::size_t>(rows.size(), r.limit) &&
                 view["rows"].asArray()[0]["id"].asString() == rows[0]->id;
    for (std::size_t i = 1; sound && i < rows.size(); ++i) sound = rows[i - 1]->date >= rows[i]->date;
    if (!sound) {
        std::fprintf(stderr, "transactions list answer is wrong\n");
        std::abort();
    }
}

void BM_TransactionsView(benchmark::State& state, std::string search) {
    const ledger::LedgerPtr& ledger = generatedLedger();
    const auto r = request(std::move(search));
    checkAnswer(*ledger, r);
    for (auto _ : state) benchmark::DoNotOptimize(transactions::transactionsView(*ledger, r));
}

BENCHMARK_CAPTURE(BM_TransactionsView, financial_year, std::string())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransactionsView, financial_year_and_search, std::string("cafe"))
    ->Unit(benchmark::kMillisecond);

// The categorising banner runs with every view of the screen, over every transaction; here every
// generated row is a machine guess, so each expense costs a merchant key (the worst case).
void BM_CategorisingBanner(benchmark::State& state) {
    const ledger::LedgerPtr& ledger = generatedLedger();
    const auto pending = categorise::countPending(ledger::items(ledger->transactions));
    const json::Value banner = transactions::categorisingBanner(*ledger);
    if (pending.merchants == 0 || banner.isNull()) {
        std::fprintf(stderr, "categorising banner answer is wrong\n");
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(transactions::categorisingBanner(*ledger));
}

BENCHMARK(BM_CategorisingBanner)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
