// An OFX 1.x bank statement of 100,000 transactions (SGML, CRLF, unclosed elements, zones on the
// dates, a memo on every third row): read into rows, and read again into a ledger that already
// holds its earlier half, where the rows are matched by their FITIDs. The answers are checked once
// before timing: every row read, none skipped; on the second import, the earlier half duplicates
// and the later half fresh.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/dates/dates.hpp"
#include "core/import/ofx_reader.hpp"
#include "core/import/statement_import.hpp"
#include "core/ledger/defaults.hpp"

namespace {

using namespace oxbel;

// Also sets the split in the reimport benchmark: half held, half fresh.
constexpr std::size_t kRows = 100000;
const import::Target kTarget{"everyday"};

// The third name carries an SGML entity, so the reader sees escaped text.
constexpr std::array<std::string_view, 8> kMerchants = {
    "WOOLWORTHS 1234 SYDNEY", "COLES 0456 BONDI", "BEAN &amp; LEAF CAFE", "SHELL COLES EXPRESS",
    "NETFLIX.COM",            "TRANSPORT NSW OPAL", "SALARY ACME PTY LTD",  "KMART 1021 BONDI"};

// Builds the whole statement in memory. It depends only on the constants, so every call gives the
// same text.
std::string statementOfx() {
    std::string ofx =
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
        "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n"
        "<TRNUID>1\r\n<STMTRS>\r\n<CURDEF>AUD\r\n<BANKACCTFROM>\r\n<BANKID>062000\r\n<ACCTID>06200012345678\r\n"
        "<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
    const std::int64_t first = dates::dayNumber({2022, 1, 1});
    for (std::size_t i = 0; i < kRows; ++i) {
        // One hundred rows per day, so the statement spans 1,000 days from 2022-01-01 and its
        // first half covers the earlier dates.
        const dates::CivilDate day = dates::fromDayNumber(first + static_cast<std::int64_t>(i / 100));
        char posted[32], amount[32];
        std::snprintf(posted, sizeof posted, "%04d%02d%02d120000.000[+10:AEST]", day.year, day.month, day.day);
        // Every tenth row (i % 10 == 6) is a credit, which gives 10,000 credits.
        const bool in = i % 10 == 6;
        // Dollars cycle through 1 to 997 and cents through 0 to 99: i = 0 gives "-1.00" and i = 6
        // gives "7.06".
        std::snprintf(amount, sizeof amount, "%s%zu.%02zu", in ? "" : "-", 1 + i % 997, i % 100);
        const std::string_view merchant = kMerchants[i % kMerchants.size()];
        ofx += "<STMTTRN>\r\n<TRNTYPE>";
        ofx += in ? "CREDIT" : "DEBIT";
        ofx += "\r\n<DTPOSTED>";
        ofx += posted;
        ofx += "\r\n<TRNAMT>";
        ofx += amount;
        // Each row's FITID is distinct, 20220000000 plus its index, which is what the reimport
        // matches on.
        ofx += "\r\n<FITID>" + std::to_string(20220000000 + i) + "\r\n<NAME>";
        ofx += merchant;
        if (i % 3 == 0) ofx += "\r\n<MEMO>" + std::string(merchant) + " Card xx1234 Value Date";
        ofx += "\r\n</STMTTRN>\r\n";
    }
    return ofx + "</BANKTRANLIST>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

ledger::LedgerPtr ledgerHolding(std::vector<ledger::TxPtr> rows) {
    auto data = std::make_shared<ledger::LedgerData>();
    data->transactions = ledger::makeCollection(std::move(rows));
    data->settings = ledger::defaultSettings();
    return data;
}

void fail(const char* what) {
    std::fprintf(stderr, "ofx_import_bench: wrong answer: %s\n", what);
    std::exit(1);
}

// One shared empty set of merchant decisions, so no benchmark applies learned categories.
const categorise::MerchantDecisions& noDecisions() {
    static const categorise::MerchantDecisions decisions{json::Value(json::Object{})};
    return decisions;
}

void BM_OfxRead100k(benchmark::State& state) {
    const std::string ofx = statementOfx();
    auto checked = import::readOfxStatement(ofx, kTarget, noDecisions());
    if (!checked.ok() || checked->rows.rows.size() != kRows || !checked->rows.skipped.empty()) fail("rows read");
    for (auto _ : state) benchmark::DoNotOptimize(import::readOfxStatement(ofx, kTarget, noDecisions()));
    state.counters["rows"] = static_cast<double>(kRows);
    state.counters["bytes"] = static_cast<double>(ofx.size());
}
BENCHMARK(BM_OfxRead100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OfxReimportHalfHeld100k(benchmark::State& state) {
    const std::string ofx = statementOfx();
    auto read = import::readOfxStatement(ofx, kTarget, noDecisions());
    if (!read.ok()) fail("rows read");
    // The first 50,000 rows read, in file order, make up the held half.
    const std::vector<ledger::TxPtr> earlier(read->rows.rows.begin(), read->rows.rows.begin() + kRows / 2);
    const ledger::LedgerPtr ledger = ledgerHolding(earlier);
    // The statement is read again on every call because previewRows takes the rows by move. The
    // timing therefore includes the read as well as the matching.
    auto once = [&] {
        auto again = import::readOfxStatement(ofx, kTarget, noDecisions());
        return import::previewRows(std::move(again->rows), *ledger);
    };
    const import::Preview checked = once();
    // 50,000 of the rows should match held FITIDs and the other 50,000 come back fresh.
    if (checked.duplicates != kRows / 2 || checked.fresh.size() != kRows - kRows / 2) fail("duplicates");
    for (auto _ : state) benchmark::DoNotOptimize(once());
    state.counters["rows"] = static_cast<double>(kRows);
}
BENCHMARK(BM_OfxReimportHalfHeld100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
