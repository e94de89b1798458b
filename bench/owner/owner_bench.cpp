// The ledger owner on a generated ledger of 100,000 transactions in a real record store:
// - load (read, parse, upgrade, pair check, hydration) and the memory it leaves resident, with
//   its two parts apart: the host's text of every row, and the core building the document;
// - one edited transaction saved: patch and write alone, and the whole setState around it;
// - thirty undo snapshots, which must share every record with the document.
// Each benchmark checks its answer once before timing.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "core/ledger/document.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/owner/snapshot.hpp"
#include "core/owner/stored_document.hpp"
#include "core/records/document_json.hpp"
#include "core/records/versions.hpp"
#include "host/owner_ports.hpp"
#include "tests/host/temp_folder.hpp"
#include "tools/generate_ledger/ledger_records.hpp"

namespace oxbel {
namespace {

constexpr int kTransactions = 100000;

// Throwing stops the run before any figure is reported from a wrong answer.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("benchmark answer wrong: ") + what);
}

// The second field of /proc/self/statm is resident pages; multiplying by the page size gives
// bytes.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Keeps toasts so they can be read back and discards console text.
class QuietNotices : public ports::Notices {
public:
    void toast(std::string_view text) override { toasts.emplace_back(text); }
    void console(std::string_view) override {}
    std::vector<std::string> toasts;
};

// Wraps the store so the owner's writes can be counted; only paths going through ports() are
// counted.
class CountingStore : public ports::RowStore {
public:
    explicit CountingStore(ports::RowStore& inner) : inner_(inner) {}
    Result<bool> isEmpty() override { return inner_.isEmpty(); }
    Status read(ports::StoredRowReader& reader) override { return inner_.read(reader); }
    Status write(const ports::Patch& patch) override {
        ++writes;
        rowsWritten += patch.upserts.size();
        return inner_.write(patch);
    }
    bool replacedSinceLastUse() override { return inner_.replacedSinceLastUse(); }
    int writes = 0;
    std::size_t rowsWritten = 0;

private:
    ports::RowStore& inner_;
};

// A data directory holding the generated ledger, with today's backup already taken so that
// loading measures loading.
struct Installation {
    // Members are built in declaration order, so each port here is created after the folder, store
    // and prefs it takes.
    testing::TempFolder folder;
    host::RecordStore store{folder.path()};
    host::DevicePrefs prefs{folder.path()};
    host::RecordStorePort storePort{store};
    CountingStore counting{storePort};
    host::PreferencesPort prefsPort{prefs};
    host::DeviceFilesPort files{folder.path(), store};
    host::SystemClock clock;
    host::SystemRandom random;
    QuietNotices notices;

    Installation() {
        {
            // Planned against an empty snapshot, the patch carries the whole generated ledger.
            owner::Snapshot empty;
            auto plan = empty.plan(generator::ledgerOf(generator::makePlan({kTransactions, 42})));
            check(static_cast<bool>(storePort.write(plan.patch)), "the ledger is stored");
        }
        check(static_cast<bool>(prefsPort.set(owner::kLastBackupKey, clock.today())), "backup day set");
        // Returns heap freed during setup to the system so later resident readings start lower.
        malloc_trim(0);
    }
    owner::OwnerPorts ports() { return {counting, prefsPort, files, clock, random, notices}; }
};

// Built once on first use and shared by every benchmark, so rows written by one benchmark stay
// stored for the next.
Installation& installation() {
    static Installation shared;
    return shared;
}

void BM_LoadLedger(benchmark::State& state) {
    Installation& at = installation();
    {
        owner::LedgerOwner owner(at.ports());
        int writesBefore = at.counting.writes;
        // This untimed first load checks the answer and takes the memory readings before the timed
        // loop starts.
        owner.load();
        check(owner.hydrated() && owner.state()->transactions->size() == kTransactions, "loaded");
        check(at.counting.writes == writesBefore, "a clean load writes nothing");
        state.counters["resident_MB"] = residentMegabytes();
        host::returnFreedMemory();
        state.counters["resident_trimmed_MB"] = residentMegabytes();
        // uordblks is the heap bytes currently allocated, as distinct from pages still resident.
        state.counters["heap_in_use_MB"] = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
    }
    for (auto _ : state) {
        owner::LedgerOwner owner(at.ports());
        owner.load();
        benchmark::DoNotOptimize(owner.state());
        // Destruction is paused so only loading is timed; moving into the inner scope makes the
        // owner die there.
        state.PauseTiming();
        {
            owner::LedgerOwner dropped = std::move(owner);
        }
        state.ResumeTiming();
    }
}

// The parts of a load, to show where its time goes: the store handing over every row, and the core
// building the document from rows already in memory.
void BM_LoadPartStoreRows(benchmark::State& state) {
    Installation& at = installation();
    auto readRows = [&] {
        std::size_t rows = 0;
        at.store.readAll([&](const ports::RowView&) { ++rows; }, [](std::string_view, std::string_view) {});
        return rows;
    };
    // At least, since the store also holds account rows and other records.
    check(readRows() >= kTransactions, "every row read");
    for (auto _ : state) benchmark::DoNotOptimize(readRows());
}

// Copies each row's views into owned strings so that the rows can be replayed after read has
// returned.
class RowsInMemory : public ports::StoredRowReader {
public:
    void row(const ports::RowView& r) override {
        rows.push_back({std::string(r.collection), std::string(r.id), std::string(r.data),
                        r.updatedAt ? std::optional<std::string>(*r.updatedAt) : std::nullopt,
                        r.deletedAt ? std::optional<std::string>(*r.deletedAt) : std::nullopt});
    }
    void setting(std::string_view key, std::string_view value) override {
        settings.emplace_back(key, value);
    }
    std::vector<ports::RecordRow> rows;
    std::vector<std::pair<std::string, std::string>> settings;
};

void BM_LoadPartBuildDocument(benchmark::State& state) {
    Installation& at = installation();
    RowsInMemory stored;
    check(static_cast<bool>(at.storePort.read(stored)), "rows read");
    auto build = [&] {
        owner::StoredDocumentBuilder builder;
        for (const auto& r : stored.rows)
            builder.row({r.collection, r.id, r.data, r.updatedAt, r.deletedAt});
        for (const auto& [key, value] : stored.settings) builder.setting(key, value);
        return std::move(builder).finish();
    };
    check(build().document->transactions->size() == kTransactions, "every transaction built");
    for (auto _ : state) {
        auto built = build();
        benchmark::DoNotOptimize(built.document);
        state.PauseTiming();
        {
            auto dropped = std::move(built);
        }
        state.ResumeTiming();
    }
}

// Copies the document and its list, then replaces one entry, so every other entry stays the same
// object, with a fixed updatedAt.
ledger::LedgerPtr withOneEdit(const ledger::LedgerPtr& doc, std::size_t index, double amount) {
    auto next = std::make_shared<ledger::LedgerData>(*doc);
    auto list = *doc->transactions;
    list[index] = ledger::with(ledger::with(list[index], "amount", amount), "updatedAt",
                               records::isoTime(1735787045678));
    next->transactions = ledger::makeCollection(std::move(list));
    return next;
}

void BM_SaveOneEditedTransaction(benchmark::State& state) {
    Installation& at = installation();
    owner::LedgerOwner loaded(at.ports());
    loaded.load();
    // The same snapshot the owner keeps, taken through the first save after a load.
    owner::Snapshot snapshot;
    {
        owner::Snapshot whole;
        auto plan = whole.plan(loaded.state());
        whole.advance(std::move(plan));
        snapshot = std::move(whole);
    }
    // Each run edits to a new amount, so the edit differs from what an earlier run left stored.
    static double amount = 12.34;
    amount += 1;
    // Alternating between the loaded and edited documents makes each plan differ from the snapshot
    // by one row.
    const ledger::LedgerPtr docs[2] = {loaded.state(), withOneEdit(loaded.state(), kTransactions / 2, amount)};
    auto first = snapshot.plan(docs[1]);
    check(first.patch.upserts.size() == 1 && first.patch.settings.empty(), "one row in the patch");
    int turn = 1;
    for (auto _ : state) {
        auto plan = snapshot.plan(docs[turn]);
        // Writes straight to storePort, so CountingStore's counts do not change here.
        Status written = at.storePort.write(plan.patch);
        // Advancing after each write makes the next plan diff against what was just stored.
        snapshot.advance(std::move(plan));
        benchmark::DoNotOptimize(written);
        turn ^= 1;
    }
}

void BM_SetStateEditingOneTransaction(benchmark::State& state) {
    Installation& at = installation();
    owner::LedgerOwner owner(at.ports());
    owner.load();
    int writes = at.counting.writes;
    std::size_t rows = at.counting.rowsWritten;
    // One untimed edit checks that setState writes exactly one row once.
    owner.setState([](const ledger::LedgerPtr& d) { return withOneEdit(d, 777, 1.5); });
    check(at.counting.writes == writes + 1 && at.counting.rowsWritten == rows + 1, "one row written");
    double amount = 2;
    for (auto _ : state) {
        // The amount rises by 0.01 on each run so every setState makes a real change.
        owner.setState([&](const ledger::LedgerPtr& d) { return withOneEdit(d, 777, amount); });
        amount += 0.01;
    }
}

void BM_ThirtyUndoSnapshots(benchmark::State& state) {
    Installation& at = installation();
    for (auto _ : state) {
        state.PauseTiming();
        auto owner = std::make_unique<owner::LedgerOwner>(at.ports());
        owner->load();
        malloc_trim(0);
        double before = residentMegabytes();
        state.ResumeTiming();
        for (int i = 0; i < 30; ++i) {
            // Each pushUndo keeps the list as it was before the edit that follows.
            owner->pushUndo("Edit", owner->state()->transactions);
            owner->setState([&](const ledger::LedgerPtr& d) { return withOneEdit(d, 1000 + i, 3.0 + i); });
        }
        state.PauseTiming();
        // An untouched record is held by the document's list (which the saved snapshot shares) and
        // by each of the thirty undo lists: one object, never a copy.
        check(owner->state()->transactions->at(0).use_count() == 31, "records shared by the history");
        state.counters["resident_growth_MB"] = residentMegabytes() - before;
        // The owner is dropped while timing is paused, so its teardown is not counted.
        owner.reset();
        state.ResumeTiming();
    }
}

void BM_DailyBackupText(benchmark::State& state) {
    Installation& at = installation();
    owner::LedgerOwner owner(at.ports());
    owner.load();
    std::size_t size = json::stringify(records::documentToJson(*owner.state())).size();
    // Over 10,000,000 bytes of text shows the whole ledger was written.
    check(size > 10000000, "the whole ledger");
    for (auto _ : state) benchmark::DoNotOptimize(json::stringify(records::documentToJson(*owner.state())));
    state.counters["MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}

// Each load is heavy, so iterations are fixed at a few.
BENCHMARK(BM_LoadLedger)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadPartStoreRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadPartBuildDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveOneEditedTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetStateEditingOneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThirtyUndoSnapshots)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DailyBackupText)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace oxbel

BENCHMARK_MAIN();
