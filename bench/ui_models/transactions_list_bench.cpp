// Filter, totals and the first page of the transactions screen over 100,000 rows (target: at
// most 30 ms). The ledger is generated from a fixed seed; the answer is checked once before timing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/categorise/pending.hpp"
#include "core/ledger/document.hpp"
#include "core/views/transactions_list.hpp"

namespace {

using namespace oxbel;

ledger::LedgerPtr generatedLedger(std::size_t count) {
    std::mt19937 random(7);
    const char* types[] = {"expense", "expense", "expense", "income", "received", "sent"};
    const char* descriptions[] = {"WOOLWORTHS 1234 SYDNEY", "Coffee Lab", "Salary ACME", "Rent", "Uber trip"};
    std::vector<ledger::TxPtr> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char id[16], date[16];
        std::snprintf(id, sizeof id, "%011zu", i);
        std::snprintf(date, sizeof date, "20%02u-%02u-%02u", 20 + unsigned(random() % 6), 1 + unsigned(random() % 12),
                      1 + unsigned(random() % 28));
        rows.push_back(ledger::makeTransaction(json::Object{
            {"id", json::Value(id)}, {"date", json::Value(date)}, {"type", json::Value(types[random() % 6])},
            {"amount", json::Value(double(1 + random() % 100000) / 100)},
            {"description", json::Value(descriptions[random() % 5])}, {"account", json::Value("a1")},
            {"category", json::Value("Groceries")}, {"profile", json::Value("Personal")}}));
    }
    auto ledger = std::make_shared<ledger::LedgerData>();
    ledger->transactions = ledger::makeCollection(std::move(rows));
    ledger->accounts = ledger::makeCollection(std::vector<ledger::AccountPtr>{
        ledger::makeAccount(json::Object{{"id", json::Value("a1")}, {"name", json::Value("Everyday")}})});
    ledger->settings = json::Object{};
    return ledger;
}

views::ListRequest request(std::string search) {
    views::ListRequest r;
    r.filters.fy = "2024";
    r.filters.search = std::move(search);
    r.today = "2025-09-15";
    r.dateFormat = "iso";
    return r;
}

void checkAnswer(const ledger::LedgerData& ledger, const views::ListRequest& r) {
    const auto rows = views::listedRows(ledger, r.filters, r.today);
    json::Value view = views::transactionsView(ledger, r);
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
    static const ledger::LedgerPtr ledger = generatedLedger(100000);
    const auto r = request(std::move(search));
    checkAnswer(*ledger, r);
    for (auto _ : state) benchmark::DoNotOptimize(views::transactionsView(*ledger, r));
}

BENCHMARK_CAPTURE(BM_TransactionsView, financial_year, std::string())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransactionsView, financial_year_and_search, std::string("coffee"))
    ->Unit(benchmark::kMillisecond);

// The categorising banner runs with every view of the screen, over every transaction; here every
// row is a machine guess, so each expense costs a merchant key (the worst case).
ledger::LedgerPtr guessedLedger(std::size_t count) {
    auto ledger = std::make_shared<ledger::LedgerData>(*generatedLedger(count));
    ledger->transactions = ledger::mapped(ledger->transactions, [](const ledger::TxPtr& tx) {
        return ledger::with(tx, "categorySource", json::Value("auto"));
    });
    return ledger;
}

void BM_CategorisingBanner(benchmark::State& state) {
    static const ledger::LedgerPtr ledger = guessedLedger(100000);
    const auto pending = categorise::countPending(ledger::items(ledger->transactions));
    const json::Value banner = views::categorisingBanner(*ledger);
    if (pending.merchants == 0 || banner.isNull()) {
        std::fprintf(stderr, "categorising banner answer is wrong\n");
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(views::categorisingBanner(*ledger));
}

BENCHMARK(BM_CategorisingBanner)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
