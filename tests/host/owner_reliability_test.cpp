// The ledger owner on the real record store: a full disk loses nothing held in memory and the
// next save carries every change; a process killed in a stream of edits restarts into a prefix
// of them, in a database that passes its integrity check.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "core/ledger/document.hpp"
#include "core/owner/ledger_owner.hpp"
#include "host/owner_ports.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

using ledger::LedgerData;
using ledger::LedgerPtr;

// Keeps the toast texts so the full-disk test can check the save-failure message; console output
// is dropped.
class RecordedNotices : public ports::Notices {
public:
    void toast(std::string_view text) override { toasts.emplace_back(text); }
    void console(std::string_view) override {}
    std::vector<std::string> toasts;
};

// The owner over a data directory, with the host's own adapters.
struct HostOwner {
    // The ports take the store and prefs by reference, and files needs the store too, so the
    // members are declared in this order and the owner last, after everything it is given.
    explicit HostOwner(const std::filesystem::path& dataDir)
        : store(dataDir), prefs(dataDir), storePort(store), prefsPort(prefs), files(dataDir, store) {}
    RecordStore store;
    DevicePrefs prefs;
    RecordStorePort storePort;
    PreferencesPort prefsPort;
    DeviceFilesPort files;
    SystemClock clock;
    SystemRandom random;
    RecordedNotices notices;
    owner::LedgerOwner owner{{storePort, prefsPort, files, clock, random, notices}};
};

// Copies the ledger and appends one expense whose id and description are both `id`, returning the
// new document and leaving `doc` unchanged.
LedgerPtr withTransaction(const LedgerPtr& doc, const std::string& id) {
    auto next = std::make_shared<LedgerData>(*doc);
    auto list = ledger::items(doc->transactions);
    list.push_back(ledger::makeTransaction(json::Object{
        {"id", id}, {"date", "2024-07-01"}, {"type", "expense"}, {"amount", 1.5}, {"description", id}}));
    next->transactions = ledger::makeCollection(std::move(list));
    return next;
}

// A fresh HostOwner on the same directory reads only what reached the disk, never the writer's
// memory. A failed load returns one marker entry carrying the error, so every set comparison then
// fails visibly.
std::set<std::string> storedTransactionIds(const std::filesystem::path& dataDir) {
    HostOwner reopened(dataDir);
    reopened.owner.load();
    std::set<std::string> ids;
    if (!reopened.owner.hydrated()) return {"<load failed: " + reopened.owner.loadError().value_or("") + ">"};
    for (const auto& tx : *reopened.owner.state()->transactions) ids.emplace(tx->id);
    return ids;
}

// Every write of this process beyond one byte fails, as on a full disk, while it lives.
class FullDisk {
public:
    // Lowers RLIMIT_FSIZE to one byte and ignores SIGXFSZ, so a write past the limit fails with an
    // error instead of killing the process. The hard limit is kept so that the destructor can
    // restore the saved limit.
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny{1, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    rlimit previous_{};
};

// Two edits are made while the disk is full. They must stay in memory, show the save-failure
// toast, and leave the stored ledger empty but loadable. Once the limit is lifted, one further
// save writes all three edits.
TEST(OwnerOnTheStore, AFullDiskLosesNothingAndTheNextSaveCarriesEveryChange) {
    testing::TempFolder data;
    HostOwner host(data.path());
    host.owner.load();
    ASSERT_TRUE(host.owner.hydrated());
    {
        FullDisk full;
        host.owner.setState([](const LedgerPtr& d) { return withTransaction(d, "first"); });
        host.owner.setState([](const LedgerPtr& d) { return withTransaction(d, "second"); });
    }
    ASSERT_FALSE(host.notices.toasts.empty());
    EXPECT_EQ(host.notices.toasts[0], owner::kSaveFailed);
    EXPECT_EQ(host.owner.state()->transactions->size(), 2u) << "nothing held in memory is lost";
    EXPECT_EQ(storedTransactionIds(data.path()), std::set<std::string>{}) << "nothing half-written";

    host.owner.setState([](const LedgerPtr& d) { return withTransaction(d, "third"); });
    EXPECT_EQ(storedTransactionIds(data.path()), (std::set<std::string>{"first", "second", "third"}));
}

std::string integrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::string result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// Pads to six digits, so 42 becomes "e000042"; with that width the ids sort in numeric order for
// numbers of up to six digits.
std::string editId(int n) {
    std::string digits = std::to_string(n);
    return "e" + std::string(6 - digits.size(), '0') + digits;
}

// Child: loads the ledger, then adds transaction after transaction, writing each number to `ack`
// once its save has returned.
[[noreturn]] void editForever(const std::filesystem::path& dataDir, int ack) {
    HostOwner host(dataDir);
    host.owner.load();
    if (!host.owner.hydrated()) _exit(2);
    // Numbering resumes after the stored count, so across rounds the ids stay e000001, e000002, …
    // with no gap.
    for (int n = static_cast<int>(host.owner.state()->transactions->size()) + 1;; ++n) {
        host.owner.setState([&](const LedgerPtr& d) { return withTransaction(d, editId(n)); });
        // The number is written only after setState has returned from its save. Exit codes 2 and 3
        // differ from the SIGKILL the parent expects, so an early stop shows up as a failure.
        if (::write(ack, &n, sizeof n) != sizeof n) _exit(3);
    }
}

// Three rounds each fork an editor, let it acknowledge a few saves, kill it with SIGKILL and then
// reopen the database. The database must pass its integrity check and hold exactly e000001 to
// e00000k, where k is the number of acknowledged saves or one more.
TEST(OwnerOnTheStore, AKilledProcessRestartsIntoAPrefixOfItsEdits) {
    testing::TempFolder data;
    int applied = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // editForever never returns, so the child never runs the parent's code below.
            editForever(data.path(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        int acknowledged = applied, n = 0;
        // The target rises by 5, 10 and then 15 edits per round; the loop also stops if the pipe
        // closes or a read is short.
        while (acknowledged < applied + 5 + 5 * round && ::read(pipeFds[0], &n, sizeof n) == sizeof n)
            acknowledged = n;
        // Delays of 0, 900 and 1800 µs move where in a save the kill lands.
        std::this_thread::sleep_for(std::chrono::microseconds(round * 900));
        ::kill(child, SIGKILL);
        // After the child is reaped its write end is closed in both processes, so draining the
        // pipe ends at end of file and collects acknowledgements sent just before the kill.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the editor stopped on its own with status " << status;
        while (::read(pipeFds[0], &n, sizeof n) == sizeof n) acknowledged = n;
        ::close(pipeFds[0]);

        ASSERT_EQ(integrityCheck(data / "oxbel.db"), "ok");
        std::set<std::string> ids = storedTransactionIds(data.path());
        const int k = static_cast<int>(ids.size());
        EXPECT_GE(k, acknowledged) << "an edit whose save returned was lost";
        // One extra edit is allowed: its save may have committed before the kill but its
        // acknowledgement may not have been written yet.
        EXPECT_LE(k, acknowledged + 1) << "an edit never made is stored";
        std::set<std::string> prefix;
        for (int i = 1; i <= k; ++i) prefix.insert(editId(i));
        EXPECT_EQ(ids, prefix);
        // The stored count becomes the base for the next round's acknowledgement target.
        applied = k;
    }
}

}  // namespace
}  // namespace oxbel::host
