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
#include "tools/generate_ledger/ledger_records.hpp"

namespace {

using oxbel::json::Value;

constexpr int kRecords = 100000;

// The generated ledger: its statement rows, and its transactions as the application stores them.
const generator::Plan& plan() {
    static const generator::Plan planned = generator::makePlan({kRecords, 20240701});
    return planned;
}

const std::string& ledgerText() {
    static const std::string text = [] {
        const oxbel::ledger::LedgerPtr ledger = generator::ledgerOf(plan());
        oxbel::json::Array records;
        for (const auto& tx : *ledger->transactions) records.push_back(tx->data);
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

// Read from the plan's rows, not from any JSON: one record per row, its cents unsigned.
const Answer& expected() {
    static const Answer answer = [] {
        Answer a;
        for (const generator::BankRow& row : plan().rows) a += {1, row.cents < 0 ? -row.cents : row.cents};
        return a;
    }();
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
