// A 100,000-row statement (date, amount, description, running balance, with a header) imported
// into a ledger that already holds its first 50,000 rows and knows half of its merchants: the
// rows are read, the columns detected, the duplicates counted and the learned categories filled.
// The answer is checked once before timing: 50,000 fresh rows, 50,000 duplicates, and every fresh
// expense of a taught merchant filed under the taught category.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/categorise/decisions.hpp"
#include "core/categorise/rules.hpp"
#include "core/csv/reader.hpp"
#include "core/import/detection.hpp"
#include "core/import/statement_import.hpp"
#include "core/ledger/defaults.hpp"

namespace {

using namespace oxbel;

constexpr int kRows = 100000;
constexpr int kHeld = 50000;

struct Merchant {
    const char* name;
    const char* suburb;
    bool taught;
};

const Merchant kMerchants[] = {
    {"WOOLWORTHS", "SYDNEY", true},   {"COLES", "BONDI", true},        {"ALDI", "NEWTOWN", false},
    {"SHELL", "PARRAMATTA", true},    {"KMART", "CHATSWOOD", false},   {"BUNNINGS", "ALEXANDRIA", true},
    {"UBER TRIP", "HELP", false},     {"NETFLIX COM", "MELBOURNE", true}, {"BAKERS DELIGHT", "GLEBE", false},
    {"CHEMIST WAREHOUSE", "RYDE", true}, {"JB HI FI", "BROADWAY", false}, {"TELSTRA", "ONLINE", true},
    {"DAN MURPHYS", "MANLY", false},  {"OFFICEWORKS", "AUBURN", true}, {"THE COFFEE CLUB", "WYNYARD", false},
    {"MYER", "CITY", true},
};

struct Statement {
    std::string csv;
    std::vector<ledger::TxPtr> held;  // the ledger's copies of the first kHeld rows
    std::size_t taughtFreshExpenses = 0;
};

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string centsText(long long cents) {
    const char* sign = cents < 0 ? "-" : "";
    cents = std::llabs(cents);
    return sign + std::to_string(cents / 100) + "." + twoDigits(static_cast<int>(cents % 100));
}

Statement makeStatement() {
    std::mt19937 random(20240701);
    Statement s;
    s.csv = "Date,Amount,Description,Balance\n";
    long long balance = 500000;
    for (int i = 0; i < kRows; ++i) {
        const int day = i / 140;  // about 140 rows a day over two years
        const int year = 2023 + day / 336;
        const int month = 1 + (day / 28) % 12;
        const int dom = 1 + day % 28;
        const Merchant& m = kMerchants[random() % std::size(kMerchants)];
        const bool income = random() % 10 == 0;
        const long long cents = income ? 50000 + random() % 500000 : -(100 + random() % 30000);
        balance += cents;
        const std::string date = twoDigits(dom) + "/" + twoDigits(month) + "/" + std::to_string(year);
        const std::string description = income ? std::string("SALARY ACME ") + std::to_string(i % 7)
                                               : std::string(m.name) + " " + std::to_string(1000 + random() % 9000) + " " + m.suburb;
        s.csv += date + "," + centsText(cents) + ",\"" + description + "\"," + centsText(balance) + "\n";
        if (i < kHeld) {
            json::Object members{
                {"id", "held-" + std::to_string(i)},
                {"date", std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(dom)},
                {"type", income ? "income" : "expense"},
                {"amount", static_cast<double>(std::llabs(cents)) / 100},
                {"description", description},
                {"account", "everyday"},
                {"category", "Miscellaneous"},
                {"categorySource", "user"},
            };
            s.held.push_back(ledger::makeTransaction(json::Value(std::move(members))));
        } else if (!income && m.taught) {
            ++s.taughtFreshExpenses;
        }
    }
    return s;
}

ledger::LedgerPtr ledgerHolding(const std::vector<ledger::TxPtr>& held) {
    json::Object taught;
    for (const Merchant& m : kMerchants) {
        if (!m.taught) continue;
        std::string key = std::string(m.name) + " " + m.suburb;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        taught.emplace_back(key, json::Value(json::Object{{"category", "Shopping"}, {"name", nullptr}, {"by", "user"}}));
    }
    auto data = std::make_shared<ledger::LedgerData>();
    data->transactions = ledger::makeCollection(held);
    data->accounts = ledger::makeCollection<ledger::Account>({ledger::makeAccount(
        json::Value(json::Object{{"id", "everyday"}, {"name", "Everyday"}, {"type", "bank"}}))});
    data->settings = json::withMember(ledger::defaultSettings(), "merchantCategories", json::Value(std::move(taught)));
    return data;
}

struct Outcome {
    import::Preview preview;
    std::vector<ledger::TxPtr> learned;
};

Outcome importOnce(const std::string& csv, const ledger::LedgerData& ledger,
                   const categorise::CategoryNames& categories) {
    auto rows = csv::readRows(csv);
    auto detected = import::detectStatement(*rows);
    Outcome out;
    out.preview = import::previewCsv(*rows, detected->hasHeader, detected->columns,
                                     import::Target{"everyday"}, ledger);
    out.learned = categorise::applyLearnedCategories(
        out.preview.fresh, categorise::MerchantDecisions(ledger.settings["merchantCategories"]), categories);
    return out;
}

void fail(const char* what) {
    std::fprintf(stderr, "csv_import_bench: wrong answer: %s\n", what);
    std::exit(1);
}

void BM_CsvImport100k(benchmark::State& state) {
    const Statement statement = makeStatement();
    const ledger::LedgerPtr ledger = ledgerHolding(statement.held);
    const categorise::CategoryNames categories({"Shopping", "Groceries", "Miscellaneous"});

    const Outcome checked = importOnce(statement.csv, *ledger, categories);
    if (checked.preview.fresh.size() != kRows - kHeld) fail("fresh rows");
    if (checked.preview.duplicates != kHeld) fail("duplicates");
    if (checked.preview.unreadable != 0) fail("unreadable rows");
    std::size_t learned = 0;
    for (const auto& tx : checked.learned) learned += tx->categorySource == "merchant" && tx->category == "Shopping";
    if (learned != statement.taughtFreshExpenses) fail("learned categories");

    for (auto _ : state) benchmark::DoNotOptimize(importOnce(statement.csv, *ledger, categories));
    state.counters["rows"] = kRows;
    state.counters["bytes"] = static_cast<double>(statement.csv.size());
}
BENCHMARK(BM_CsvImport100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
