// A 40-page PDF statement (1,600 rows under a Date, Description, Debit, Credit, Balance header,
// dates printed without a year) read and previewed as the import dialog does: the PDF library's
// words for every page, the lines and the statement parsed, and the preview counted against an
// empty ledger. The answer is checked once before timing: every row read, none skipped or
// guessed, and the rows adding up to the change between the printed balances.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/import/statement_file.hpp"
#include "core/ledger/defaults.hpp"
#include "host/pdf_text.hpp"
#include "statement_pdf.hpp"

namespace {

using namespace oxbel;

constexpr int kRows = 1600;
constexpr int kPerPage = 40;

const std::string& statementBytes() {
    static const std::string bytes = tools::pdfFile(tools::statementPages(kRows, kPerPage));
    return bytes;
}

ledger::LedgerPtr emptyLedger() {
    auto data = std::make_shared<ledger::LedgerData>();
    data->settings = ledger::defaultSettings();
    return data;
}

import::Preview readAndPreview(const ledger::LedgerData& ledger) {
    Result<import::StatementFile> file = host::readPdfStatement(statementBytes(), "2026-03-01");
    if (!file) {
        std::fprintf(stderr, "pdf_import_bench: %s\n", file.error().c_str());
        std::exit(1);
    }
    const import::StatementChoice choice{false, {}, {"everyday", "Personal"}, std::nullopt};
    return import::previewFile(*file, choice, ledger);
}

void checkAnswer() {
    const ledger::LedgerPtr ledger = emptyLedger();
    Result<import::StatementFile> file = host::readPdfStatement(statementBytes(), "2026-03-01");
    const import::Preview preview = readAndPreview(*ledger);
    const auto report = file ? import::readReport(*file, preview) : std::nullopt;
    const bool right = report && report->read == kRows && report->skipped == 0 && report->guessed == 0 &&
                       report->balances && report->balances->addsUp() && preview.fresh.size() == kRows;
    if (!right) {
        std::fprintf(stderr, "pdf_import_bench: the statement was not read whole\n");
        std::exit(1);
    }
}

void BM_ReadAndPreviewPdfStatement(benchmark::State& state) {
    const ledger::LedgerPtr ledger = emptyLedger();
    for (auto _ : state) benchmark::DoNotOptimize(readAndPreview(*ledger));
    state.counters["bytes"] = static_cast<double>(statementBytes().size());
}
BENCHMARK(BM_ReadAndPreviewPdfStatement)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    checkAnswer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
