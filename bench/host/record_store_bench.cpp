// The record store's two heavy paths, through the command table as the page calls them:
// `db_write` of a 1,000-row save (an import) and `db_read` of a 100,000-row ledger at start.
// Each verifies its answer once before timing.

#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>
#include <string>

#include "api/commands.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel {
namespace {

// Transactions shaped like the ledger's: ids, dates, typed amounts, merchants, categories.
class TransactionGenerator {
public:
    explicit TransactionGenerator(unsigned seed) : random_(seed) {}

    json::Value row(int index) {
        static const char* kMerchants[] = {"WOOLWORTHS 1234 SYDNEY", "Coles Local Newtown", "UBER *TRIP",
                                           "Netflix.com", "BP Connect Parramatta", "Transfer to Saver",
                                           "SALARY ACME PTY LTD", "Officeworks 0421", "Telstra Mobile"};
        static const char* kCategories[] = {"Groceries", "Transport", "Subscriptions", "Fuel",
                                            "Transfers", "Salary", "Work expenses", "Phone & internet"};
        static const char* kTypes[] = {"expense", "expense", "expense", "income", "transfer", "refund"};
        const std::string id = "0lq" + std::to_string(1000000 + index) + "x" + std::to_string(pick(100000));
        char date[11];
        std::snprintf(date, sizeof date, "20%02u-%02u-%02u", 20 + pick(5), 1 + pick(12),
                      1 + pick(28));
        const double amount = static_cast<double>(pick(250000)) / 100.0;
        json::Value data(json::Object{
            {"id", id},
            {"date", std::string(date)},
            {"time", "14:05"},
            {"type", kTypes[pick(6)]},
            {"amount", amount},
            {"description", kMerchants[pick(9)]},
            {"category", kCategories[pick(8)]},
            {"categorySource", "auto"},
            {"profile", "personal"},
            {"deductible", pick(10) == 0},
            {"notes", pick(5) == 0 ? "Paid with the card ending 4421" : ""},
            {"account", "acc_everyday"},
            {"importedFrom", "csv"},
            {"updatedAt", "2024-05-01T09:30:00.000Z"},
        });
        return json::Value(json::Object{{"collection", "transactions"}, {"id", id},
                                        {"data", json::stringify(data)},
                                        {"updated_at", "2024-05-01T09:30:00.000Z"}, {"deleted_at", nullptr}});
    }

    std::string patchOf(int first, int count) {
        json::Array rows;
        for (int i = first; i < first + count; ++i) rows.push_back(row(i));
        return json::stringify(json::Value(json::Object{{"upserts", json::Value(std::move(rows))}}));
    }

private:
    unsigned pick(unsigned count) { return static_cast<unsigned>(random_() % count); }

    std::mt19937 random_;
};

json::Value argsWith(const char* name, std::string text) {
    return json::Value(json::Object{{name, std::move(text)}});
}

void check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("benchmark answer wrong: " + what);
}

double recordCount(const api::CommandTable& table) {
    api::Reply stats = table.invoke("db_stats", json::Value(json::Object{}));
    return (*json::parse(stats->asString()).value)["records"].asNumber();
}

void BM_DbWrite1000Upserts(benchmark::State& state) {
    testing::TempFolder dir;
    api::CommandTable table = api::makeCommandTable({dir.path()});
    TransactionGenerator generator(7);
    check(table.invoke("db_write", argsWith("patch", generator.patchOf(0, 10000))).ok(), "preload");
    const json::Value args = argsWith("patch", generator.patchOf(10000, 1000));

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
    TransactionGenerator generator(11);
    for (int first = 0; first < 100000; first += 10000)
        check(table.invoke("db_write", argsWith("patch", generator.patchOf(first, 10000))).ok(), "preload");
    const json::Value sample = TransactionGenerator(11).row(0);

    api::Reply read = table.invoke("db_read", json::Value(json::Object{}));
    check(read.ok(), "db_read answers");
    auto parsed = json::parse(read->asString());
    check(parsed.value.has_value(), "db_read's text is JSON");
    const json::Array& records = (*parsed.value)["records"].asArray();
    check(records.size() == 100000, "100,000 rows read");
    bool found = false;
    for (const json::Value& row : records) found = found || row == sample;
    check(found, "a written row reads back unchanged");

    std::size_t bytes = 0;
    for (auto _ : state) {
        api::Reply reply = table.invoke("db_read", json::Value(json::Object{}));
        bytes = reply->asString().size();
        benchmark::DoNotOptimize(reply);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DbRead100000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oxbel

BENCHMARK_MAIN();
