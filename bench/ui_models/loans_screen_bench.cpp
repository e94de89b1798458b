// The loans screen's models for a 30-year weekly loan (1,560 payments; target: at most 5 ms for
// the screen and its schedule together, as the page asks for them), and the whole schedule as
// the CSV file the card saves. The answer is checked once before timing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "core/exporting/loan_schedule_file.hpp"
#include "core/ledger/document.hpp"
#include "core/loans/loan.hpp"
#include "core/views/loans_screen.hpp"

namespace {

using namespace oxbel;

const json::Value& weeklyLoan() {
    static const json::Value loan = *json::parse(
        R"({"id": "L1", "name": "Home", "kind": "mortgage", "principal": "750000", "annualRate": "6.2", "freq": "weekly",
            "termYears": "30", "startDate": "2020-03-02", "extra": "40", "upfrontFees": "2500", "periodicFees": "2"})").value;
    return loan;
}

ledger::LedgerPtr ledgerWithLoan() {
    auto ledger = std::make_shared<ledger::LedgerData>();
    ledger->loans = ledger::makeCollection<ledger::Record>({ledger::makeRecord(weeklyLoan())});
    return ledger;
}

void checkAnswer() {
    const loans::Amortisation plan = loans::amortise(loans::termsOf(weeklyLoan()));
    loans::LoanTerms without = loans::termsOf(weeklyLoan());
    without.extra = 0;
    const json::Value view = views::loansScreenJson(*ledgerWithLoan(), "2025-09-15", "dmy");
    if (loans::amortise(without).schedule.rows.size() != 1560 || !plan.clears() ||
        view["loans"].asArray().size() != 1 || view["loans"].asArray()[0]["saving"].isNull()) {
        std::fprintf(stderr, "loans screen answer is wrong\n");
        std::exit(1);
    }
}

void BM_LoansScreenAndSchedule(benchmark::State& state) {
    checkAnswer();
    const ledger::LedgerPtr ledger = ledgerWithLoan();
    for (auto _ : state) {
        std::string text = json::stringify(views::loansScreenJson(*ledger, "2025-09-15", "dmy"));
        text += json::stringify(views::loanScheduleJson(loans::amortise(loans::termsOf(weeklyLoan())).schedule));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_LoansScreenAndSchedule)->Unit(benchmark::kMillisecond);

void BM_ScheduleCsv(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(exporting::loanScheduleFile(weeklyLoan()));
}
BENCHMARK(BM_ScheduleCsv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
