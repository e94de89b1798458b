// The generated ledger's everyday statement (date, signed amount, description, running balance,
// no header, newest first; about 100,000 rows) imported into a ledger that already holds its
// earlier half and knows every other merchant: the rows are read, the columns detected, the
// duplicates counted and the learned categories filled. The answer, read from the plan's rows, is
// checked once before timing: the later half fresh, the earlier half duplicates, and every fresh
// purchase at a taught merchant filed under its category.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/categorise/decisions.hpp"
#include "core/categorise/rules.hpp"
#include "core/csv/reader.hpp"
#include "core/import/detection.hpp"
#include "core/import/statement_import.hpp"
#include "core/categorise/merchant_key.hpp"
#include "core/dates/dates.hpp"
#include "tools/generate_ledger/ledger_files.hpp"
#include "tools/generate_ledger/ledger_records.hpp"

namespace {

using namespace oxbel;

constexpr std::size_t kAccount = 0;  // the everyday account, paid into and spent from most

struct Statement {
    std::string csv;
    ledger::LedgerPtr ledger;  // holding the statement's earlier half, taught every other merchant
    std::vector<std::string> categories;
    std::map<std::string, std::string> taught;  // merchant key, category
    std::size_t rows = 0;
    std::size_t held = 0;
    std::size_t taughtFreshPurchases = 0;
};

Statement makeStatement() {
    const generator::Plan plan = generator::makePlan({300000, 20240701});
    Statement s;
    s.csv = generator::statementFile(plan, kAccount);

    std::vector<const generator::BankRow*> rows;
    for (const generator::BankRow& row : plan.rows)
        if (row.account == kAccount) rows.push_back(&row);
    const std::int64_t cutDay = rows[rows.size() / 2]->day;  // the ledger holds the days before

    json::Object taught;
    for (std::size_t i = 0; i < plan.merchants.size(); ++i) {
        const generator::Merchant& m = plan.merchants[i];
        if (m.category.empty()) continue;
        if (std::find(s.categories.begin(), s.categories.end(), m.category) == s.categories.end())
            s.categories.push_back(m.category);
        if (i % 2 != 0) continue;
        const std::string key = categorise::merchantKey(m.description);
        s.taught[key] = m.category;
        taught.emplace_back(key, json::Value(json::Object{{"category", m.category}, {"name", nullptr}, {"by", "user"}}));
    }

    s.rows = rows.size();
    for (const generator::BankRow* row : rows) {
        if (row->day < cutDay) ++s.held;
        else if (row->kind == generator::RowKind::Spending && s.taught.count(categorise::merchantKey(row->description)))
            ++s.taughtFreshPurchases;
    }

    const ledger::LedgerPtr whole = generator::ledgerOf(plan);
    const std::string account = generator::accountId(kAccount);
    const std::string cutDate = dates::isoText(dates::fromDayNumber(cutDay));
    std::vector<ledger::TxPtr> held;
    for (const ledger::TxPtr& tx : *whole->transactions)
        if (tx->account == account && tx->date < cutDate)
            held.push_back(ledger::with(ledger::with(tx, "category", "Miscellaneous"), "categorySource", "user"));
    auto data = std::make_shared<ledger::LedgerData>(*whole);
    data->transactions = ledger::makeCollection(std::move(held));
    data->settings = json::withMember(whole->settings, "merchantCategories", json::Value(std::move(taught)));
    s.ledger = data;
    return s;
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
                                     import::Target{generator::accountId(kAccount)}, ledger);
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
    const categorise::CategoryNames categories(statement.categories);

    const Outcome checked = importOnce(statement.csv, *statement.ledger, categories);
    if (checked.preview.fresh.size() != statement.rows - statement.held) fail("fresh rows");
    if (checked.preview.duplicates != statement.held) fail("duplicates");
    if (checked.preview.unreadable != 0) fail("unreadable rows");
    std::size_t learned = 0;
    for (const auto& tx : checked.learned) {
        auto taught = statement.taught.find(categorise::merchantKey(tx->description));
        learned += tx->categorySource == "merchant" && taught != statement.taught.end() && tx->category == taught->second;
    }
    if (learned != statement.taughtFreshPurchases) fail("learned categories");

    for (auto _ : state) benchmark::DoNotOptimize(importOnce(statement.csv, *statement.ledger, categories));
    state.counters["rows"] = static_cast<double>(statement.rows);
    state.counters["bytes"] = static_cast<double>(statement.csv.size());
}
BENCHMARK(BM_CsvImport100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
