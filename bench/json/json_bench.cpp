// Which JSON library holds the ledger: parse and serialise 100,000 realistic transaction records
// with core/json, nlohmann::ordered_json and RapidJSON, as one document and as one text per row. Each library's answer is checked once
// before timing: every record read back, the same total in cents, and its own output parsing to
// the same records. Whether its output is byte for byte the text we stored is reported as the
// counter `same_bytes` (1 or 0): a library that rewrites numbers would rewrite every row on the
// first save after a load.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/json/value.hpp"
#include "core/money/rounding.hpp"

namespace {

using oxbel::json::Value;

constexpr int kRecords = 100000;

// A seeded ledger of transactions as the application stores them.
const std::string& ledgerText() {
    static const std::string text = [] {
        std::mt19937_64 rng(20240701);
        auto pick = [&](auto const& list) { return list[rng() % std::size(list)]; };
        const char* types[] = {"expense", "expense", "expense", "income", "transfer", "received", "sent", "invest", "save"};
        const char* merchants[] = {"Woolworths Metro", "COLES 0423 SYDNEY", "Uber *Trip", "Netflix.com",
                                   "Café Sydney \"Harbour\"", "Transfer to Saver", "Salary ACME Pty Ltd",
                                   "BP Connect 😀", "Amazon AU Marketplace", "Origin Energy"};
        const char* categories[] = {"Groceries", "Food & Drink", "Transport", "Subscriptions", "", "Income",
                                    "Transfer", "Fuel", "Shopping", "Utilities"};
        const char* accounts[] = {"000loyw3v28k3j5h2l9aa", "000loyw3v29q0z8x7c6bb", "000loyw3v2ax1y2z3w4cc"};
        oxbel::json::Array records;
        records.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            char id[32], date[16], stamp[32];
            std::snprintf(id, sizeof id, "%011llx%08llx", static_cast<unsigned long long>(1700000000000 + i),
                          static_cast<unsigned long long>(rng() & 0xFFFFFFFF));
            int day = static_cast<int>(rng() % 1500);
            std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 21 + day / 365, 1 + day % 12, 1 + day % 28);
            std::snprintf(stamp, sizeof stamp, "%sT%02d:%02d:%02d.%03dZ", date, day % 24, day % 60, i % 60, i % 1000);
            double amount = static_cast<double>(rng() % 250000 + 1) / 100;  // 0.01 to 2,500.00
            std::string type = pick(types);
            oxbel::json::Object tx{
                {"id", id}, {"date", date}, {"type", type}, {"amount", amount},
                {"description", pick(merchants)}, {"category", pick(categories)},
                {"categorySource", rng() % 2 ? "auto" : "user"}, {"profile", "Personal"},
                {"deductible", rng() % 10 == 0}, {"notes", ""}, {"receipt", nullptr},
                {"account", pick(accounts)}};
            if (type == "transfer") {
                tx.emplace_back("fromAccount", tx.back().second);
                tx.emplace_back("toAccount", pick(accounts));
            }
            if (rng() % 3 == 0) tx.emplace_back("upId", std::to_string(rng()));
            if (rng() % 20 == 0) tx.emplace_back("transferPairId", std::string("tp_") + id + "_" + id);
            tx.emplace_back("updatedAt", stamp);
            records.emplace_back(std::move(tx));
        }
        return oxbel::json::stringify(Value(std::move(records)));
    }();
    return text;
}

struct Answer {
    std::size_t records = 0;
    std::int64_t cents = 0;
    Answer& operator+=(const Answer& other) {
        records += other.records;
        cents += other.cents;
        return *this;
    }
    friend bool operator==(const Answer&, const Answer&) = default;
};

Answer recordAnswer(double amount) { return {1, oxbel::money::toCents(amount)}; }

struct CoreJson {
    static constexpr const char* kName = "core/json";
    using Doc = Value;
    static Doc parse(std::string_view text) { return *oxbel::json::parse(text).value; }
    static std::string write(const Doc& doc) { return oxbel::json::stringify(doc); }
    static Answer answer(const Doc& doc) {
        if (!doc.isArray()) return recordAnswer(doc["amount"].asNumber());
        Answer a;
        for (const Value& tx : doc.asArray()) a += recordAnswer(tx["amount"].asNumber());
        return a;
    }
};

struct NlohmannOrdered {
    static constexpr const char* kName = "nlohmann::ordered_json";
    using Doc = nlohmann::ordered_json;
    static Doc parse(std::string_view text) { return Doc::parse(text); }
    static std::string write(const Doc& doc) { return doc.dump(); }
    static Answer answer(const Doc& doc) {
        if (!doc.is_array()) return recordAnswer(doc["amount"].get<double>());
        Answer a;
        for (const auto& tx : doc) a += recordAnswer(tx["amount"].get<double>());
        return a;
    }
};

struct RapidJson {
    static constexpr const char* kName = "RapidJSON";
    using Doc = std::unique_ptr<rapidjson::Document>;
    static Doc parse(std::string_view text) {
        auto doc = std::make_unique<rapidjson::Document>();
        doc->Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
        return doc;
    }
    static std::string write(const Doc& doc) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc->Accept(writer);
        return std::string(buffer.GetString(), buffer.GetSize());
    }
    static Answer answer(const Doc& doc) {
        if (doc->HasParseError()) return {};
        if (!doc->IsArray()) return recordAnswer((*doc)["amount"].GetDouble());
        Answer a;
        for (const auto& tx : doc->GetArray()) a += recordAnswer(tx["amount"].GetDouble());
        return a;
    }
};

// Every record's own text, as the record store keeps one row per record.
const std::vector<std::string>& rowTexts() {
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> out;
        Value ledger = CoreJson::parse(ledgerText());
        for (const Value& tx : ledger.asArray()) out.push_back(oxbel::json::stringify(tx));
        return out;
    }();
    return rows;
}

const Answer& expected() {
    static const Answer answer = CoreJson::answer(CoreJson::parse(ledgerText()));
    return answer;
}

// Checks the library once: it reads every record, and its own output reads back the same. A
// wrong answer stops the run. Answers whether its output is the stored text byte for byte.
template <typename Lib>
bool verified() {
    static const bool sameBytes = [] {
        auto doc = Lib::parse(ledgerText());
        std::string out = Lib::write(doc);
        if (!(Lib::answer(doc) == expected() && Lib::answer(Lib::parse(out)) == expected())) {
            std::fprintf(stderr, "json_bench: %s gave a wrong answer\n", Lib::kName);
            std::exit(1);
        }
        return out == ledgerText();
    }();
    return sameBytes;
}

void report(benchmark::State& state, bool sameBytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(ledgerText().size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecords);
    state.counters["same_bytes"] = sameBytes ? 1 : 0;
}

// The whole ledger as one text (a backup, an export).
template <typename Lib>
void BM_ParseDocument(benchmark::State& state) {
    bool same = verified<Lib>();
    for (auto _ : state) benchmark::DoNotOptimize(Lib::parse(ledgerText()));
    report(state, same);
}

template <typename Lib>
void BM_SerialiseDocument(benchmark::State& state) {
    bool same = verified<Lib>();
    auto doc = Lib::parse(ledgerText());
    for (auto _ : state) benchmark::DoNotOptimize(Lib::write(doc));
    report(state, same);
}

// One text per record (loading the record store, saving changed rows).
template <typename Lib>
void BM_ParseRows(benchmark::State& state) {
    bool same = verified<Lib>();
    for (auto _ : state)
        for (const std::string& row : rowTexts()) benchmark::DoNotOptimize(Lib::parse(row));
    report(state, same);
}

template <typename Lib>
void BM_SerialiseRows(benchmark::State& state) {
    bool same = verified<Lib>();
    std::vector<typename Lib::Doc> docs;
    for (const std::string& row : rowTexts()) docs.push_back(Lib::parse(row));
    for (auto _ : state)
        for (const auto& doc : docs) benchmark::DoNotOptimize(Lib::write(doc));
    report(state, same);
}

#define OXBEL_JSON_BENCH(fn)                                                        \
    BENCHMARK_TEMPLATE(fn, CoreJson)->Unit(benchmark::kMillisecond);                \
    BENCHMARK_TEMPLATE(fn, NlohmannOrdered)->Unit(benchmark::kMillisecond);         \
    BENCHMARK_TEMPLATE(fn, RapidJson)->Unit(benchmark::kMillisecond)

OXBEL_JSON_BENCH(BM_ParseDocument);
OXBEL_JSON_BENCH(BM_SerialiseDocument);
OXBEL_JSON_BENCH(BM_ParseRows);
OXBEL_JSON_BENCH(BM_SerialiseRows);

}  // namespace

BENCHMARK_MAIN();
