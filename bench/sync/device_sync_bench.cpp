// Sync of a 100,000-transaction ledger through a real oxbel-sync on loopback (a throwaway
// PostgreSQL cluster, started and stopped by the run):
// - the first sync: device A seals every record and pushes it in slices of 500 (progress on
//   standard error), then device B pulls it all; wall time;
// - a pass that finds nothing new on device A (every row read, opened and merged, nothing
//   pushed); the process's CPU time is the client's, since the server is another process.
// Each benchmark checks its answer before it counts.

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <stdexcept>

#include "core/ledger/records.hpp"
#include "tests/server/device_sync/device.hpp"
#include "tests/server/support/sync_stack.hpp"
#include "tools/generate_ledger/ledger_records.hpp"

namespace oxbel {
namespace {

using devicesync::Device;
using sync::testing::SyncStack;

constexpr std::size_t kTransactions = 100000;

void check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("benchmark answer wrong: " + what);
}

struct Devices {
    Devices()
        : account(sync::testing::createAccount("bench")),
          dirA(std::filesystem::temp_directory_path() / ("oxbel-sync-bench-a-" + std::to_string(::getpid()))),
          dirB(std::filesystem::temp_directory_path() / ("oxbel-sync-bench-b-" + std::to_string(::getpid()))),
          a(made(dirA), clock, SyncStack::shared().baseUrl(), SyncStack::shared().anonKey()),
          b(made(dirB), clock, SyncStack::shared().baseUrl(), SyncStack::shared().anonKey()) {
        a.signIn(account.email, account.password);
        b.signIn(account.email, account.password);
        const auto generated = generator::ledgerOf(generator::makePlan({kTransactions, 42}));
        a.change([&](const ledger::LedgerPtr& l) {
            auto next = std::make_shared<ledger::LedgerData>(*l);
            next->transactions = generated->transactions;
            next->accounts = generated->accounts;
            return ledger::LedgerPtr(next);
        });
        check(ledger::items(a.document()->transactions).size() == kTransactions, "device A holds the ledger");
    }
    ~Devices() {
        std::error_code ec;
        std::filesystem::remove_all(dirA, ec);
        std::filesystem::remove_all(dirB, ec);
    }
    static const std::filesystem::path& made(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        return dir;
    }
    sync::testing::Account account;
    devicesync::TickingClock clock;
    std::filesystem::path dirA, dirB;
    Device a, b;
};

Devices& devices() {
    static auto made = std::make_unique<Devices>();
    return *made;
}

void BM_FirstSync(benchmark::State& state) {
    Devices& d = devices();
    for (auto _ : state) {
        auto pushed = d.a.sync.syncPass([](std::size_t written, std::size_t total) {
            if (written % 10000 == 0 || written == total) std::cerr << "Uploaded " << written << " of " << total << " records…\n";
        });
        check(pushed.ok(), pushed.ok() ? "" : pushed.error().message);
        check(pushed->pushed >= kTransactions, "every record pushed");
        auto pulled = d.b.sync.pull();
        check(pulled.ok(), pulled.ok() ? "" : pulled.error().message);
        check(ledger::items(d.b.document()->transactions).size() == kTransactions, "device B holds every transaction");
    }
}
BENCHMARK(BM_FirstSync)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_NoChangePass(benchmark::State& state) {
    Devices& d = devices();
    const auto before = d.a.document();
    for (auto _ : state) {
        auto pulled = d.a.sync.pull();
        check(pulled.ok(), pulled.ok() ? "" : pulled.error().message);
        check(!pulled->owesPush, "a pass over an unchanged ledger owes nothing");
    }
    check(ledger::items(d.a.document()->transactions) == ledger::items(before->transactions), "nothing changed");
}
BENCHMARK(BM_NoChangePass)->Iterations(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace oxbel

BENCHMARK_MAIN();
