// A year's capital gains over 10,000 parcels and 5,000 disposals (target ≤ 50 ms, holdings read
// from their stored records included), and the preview of a 10,000-line trade file (target
// ≤ 200 ms). Each benchmark checks its answer once first.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/invest/holding.hpp"
#include "core/invest/sales.hpp"
#include "core/invest/tax_figures.hpp"
#include "core/invest/trade_file.hpp"

namespace oxbel::bench {
namespace {

constexpr int kHoldings = 100;
constexpr int kParcelsEach = 100;  // 10,000 parcels
constexpr int kSalesEach = 50;     // 5,000 disposals

// Years cycle 2020 to 2024 with 336 (12 × 28) steps each, and every month has 28 days, so all
// fields stay two digits and fit the 11-byte buffer. Example: i = 30 gives "2020-02-03".
std::string day(int i) {
    char text[11];
    std::snprintf(text, sizeof text, "20%02d-%02d-%02d", 20 + i / 336 % 5, 1 + i / 28 % 12, 1 + i % 28);
    return text;
}

// Holdings of 100 parcels each, half their units sold in 50 sales spread over FY 2024-25.
ledger::LedgerData holdingsLedger() {
    std::vector<ledger::RecordPtr> records;
    for (int h = 0; h < kHoldings; ++h) {
        invest::Holding holding;
        holding.data = json::Value(json::Object{});
        holding.id = "h" + std::to_string(h);
        holding.ticker = "T" + std::to_string(h);
        // Each parcel is 100 units dated day(p*3); p runs to 99, so i reaches at most 297 and
        // every parcel falls in 2020, before any sale.
        for (int p = 0; p < kParcelsEach; ++p)
            holding.lots.push_back({json::Value(json::Object{}), holding.id + "p" + std::to_string(p),
                                    day(p * 3), false, 100, 10.0 + p % 7, 9.5, false, {}});
        for (int s = 0; s < kSalesEach; ++s) {
            // Sales 0 to 24 fall in August 2024, the rest in December, on day 10 + s%18. Example:
            // s = 30 gives "2024-12-22".
            auto sale = invest::planSale(holding, {"2024-" + std::string(s < 25 ? "08" : "12") + "-" +
                                                       std::to_string(10 + s % 18), 100, 9.0 + s % 9, 10, ""},
                                         holding.id + "d" + std::to_string(s));
            if (!sale) std::abort();
            // The holding is replaced on each sale so the next sale is planned against what
            // remains.
            holding = invest::withDisposal(holding, *sale);
        }
        records.push_back(ledger::makeRecord(invest::holdingJson(holding)));
    }
    ledger::LedgerData data;
    data.holdings = ledger::makeCollection(std::move(records));
    return data;
}

void BM_CapitalGainsForYear(benchmark::State& state) {
    const ledger::LedgerData data = holdingsLedger();
    // 100 holdings × 50 sales must give exactly 5,000 events.
    if (invest::capitalGainsForYear(invest::readHoldings(data), 2024).events.size() != kHoldings * kSalesEach) std::abort();
    for (auto _ : state) {
        // readHoldings runs inside the loop so that reading holdings from their stored records is
        // part of the timing.
        invest::CapitalGains gains = invest::capitalGainsForYear(invest::readHoldings(data), 2024);
        benchmark::DoNotOptimize(gains.netCapitalGain);
    }
}
BENCHMARK(BM_CapitalGainsForYear)->Unit(benchmark::kMillisecond);

// 10,000 lines over 50 tickers: 8,000 buys and 2,000 sells of part of them.
std::string tradeFile() {
    std::string file = "Trade Date,Code,Side,Quantity,Price,Brokerage\n";
    for (int i = 0; i < 10000; ++i) {
        // In each block of 250 lines the last 50 are sells, giving 2,000 of 10,000; each block of
        // 50 covers all 50 tickers once.
        const bool sell = i / 50 % 5 == 4;
        // day(i/3) puts three lines on each date; prices run from 20.50 to 32.50.
        file += day(i / 3) + ",T" + std::to_string(i % 50) + ".AX," + (sell ? "Sell" : "Buy") + "," +
                (sell ? "30" : "100") + "," + std::to_string(20 + i % 13) + ".50,9.95\n";
    }
    return file;
}

void BM_TradeFilePreview(benchmark::State& state) {
    const std::string file = tradeFile();
    int n = 0;
    // n is captured by reference and never reset, so ids keep counting up across the check and
    // every timed run.
    const std::function<std::string()> ids = [&] { return "id" + std::to_string(++n); };
    const invest::TradeImport once = invest::importTradeFile(file, {}, {"acc", "cgt"}, ids);
    if (!once.error.empty() || once.report.read != 10000 || !once.report.failed.empty()) std::abort();
    for (auto _ : state) {
        invest::TradeImport result = invest::importTradeFile(file, {}, {"acc", "cgt"}, ids);
        benchmark::DoNotOptimize(result.report.bought);
    }
}
BENCHMARK(BM_TradeFilePreview)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oxbel::bench

BENCHMARK_MAIN();
