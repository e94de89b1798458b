// The record store's two heavy paths, through the command table as the page calls them:
// `db_write` of a 1,000-row save (an import) and `db_read` of a 100,000-row ledger at start.
// Each verifies its answer once before timing.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "api/commands.hpp"
#include "tests/host/temp_folder.hpp"
#include "tools/generate_ledger/ledger_records.hpp"

namespace oxbel {
namespace {

// The generated ledger's transactions, each as the row a save sends to the store.
const std::vector<ledger::TxPtr>& transactions() {
    // Built once on first use, with 100,000 planned transactions and seed 7, and shared by both
    // benchmarks.
    static const ledger::LedgerPtr ledger = generator::ledgerOf(generator::makePlan({100000, 7}));
    return *ledger->transactions;
}

// The row shape the store takes, with the transaction's data as JSON text inside the JSON row.
json::Value row(int index) {
    const ledger::Transaction& tx = *transactions()[static_cast<std::size_t>(index)];
    return json::Value(json::Object{{"collection", "transactions"}, {"id", tx.id},
                                    {"data", json::stringify(tx.data)},
                                    {"updated_at", tx.updatedAt}, {"deleted_at", nullptr}});
}

// Upserts for transactions first to first + count - 1. The indexes must stay below the generated
// ledger's size.
std::string patchOf(int first, int count) {
    json::Array rows;
    for (int i = first; i < first + count; ++i) rows.push_back(row(i));
    return json::stringify(json::Value(json::Object{{"upserts", json::Value(std::move(rows))}}));
}

json::Value argsWith(const char* name, std::string text) {
    return json::Value(json::Object{{name, std::move(text)}});
}

void check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("benchmark answer wrong: " + what);
}

// db_stats answers with JSON text, which is parsed here to read its records count.
double recordCount(const api::CommandTable& table) {
    api::Reply stats = table.invoke("db_stats", json::Value(json::Object{}));
    return (*json::parse(stats->asString()).value)["records"].asNumber();
}

void BM_DbWrite1000Upserts(benchmark::State& state) {
    testing::TempFolder dir;
    api::CommandTable table = api::makeCommandTable({dir.path()});
    // The timed save lands in a store already holding 10,000 rows, not an empty one.
    check(table.invoke("db_write", argsWith("patch", patchOf(0, 10000))).ok(), "preload");
    const json::Value args = argsWith("patch", patchOf(10000, 1000));

    // Only this first save is checked. From the second iteration on, each write carries the same
    // ids the store already holds.
    api::Reply first = table.invoke("db_write", args);
    check(first.ok(), first.ok() ? "" : first.error());
    check(recordCount(table) == 11000, "11,000 rows after the save");

    for (auto _ : state) {
        api::Reply reply = table.invoke("db_write", args);
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_DbWrite1000Upserts)->Unit(benchmark::kMillisecond);

void BM_DbRead100000Rows(benchmark::State& state) {
    testing::TempFolder dir;
    api::CommandTable table = api::makeCommandTable({dir.path()});
    // Ten patches of 10,000 rows each.
    for (int first = 0; first < 100000; first += 10000)
        check(table.invoke("db_write", argsWith("patch", patchOf(first, 10000))).ok(), "preload");
    const json::Value sample = row(0);

    api::Reply read = table.invoke("db_read", json::Value(json::Object{}));
    check(read.ok(), "db_read answers");
    auto parsed = json::parse(read->asString());
    check(parsed.value.has_value(), "db_read's text is JSON");
    std::span<const json::Value> records = (*parsed.value)["records"].asArray();
    check(records.size() == 100000, "100,000 rows read");
    bool found = false;
    // Compares the whole row by value, scanning every record read.
    for (const json::Value& row : records) found = found || row == sample;
    check(found, "a written row reads back unchanged");

    std::size_t bytes = 0;
    for (auto _ : state) {
        api::Reply reply = table.invoke("db_read", json::Value(json::Object{}));
        // Only the last iteration's reply size is kept for the counter.
        bytes = reply->asString().size();
        benchmark::DoNotOptimize(reply);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DbRead100000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oxbel

BENCHMARK_MAIN();
