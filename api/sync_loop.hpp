#pragma once
// The background sync loop: while a confirmed user is signed in and the ledger has loaded, it
// pulls at once and every minute, and runs a full pass 2.5 s after the last change that moved the
// ledger's fingerprint (core/sync/loop_schedule.hpp decides when).
//
// Invariants:
// - The loop runs on a thread of its own, never on the command thread; it holds the session's
//   lock only to look at the current document (a pointer copy), never while a pass talks to the
//   server.
// - Passes of the loop never overlap; a failed pass changes nothing locally, is written as a
//   warning and retried by the next trigger; a locked device runs no pass and logs nothing.
// - Stopping (destruction) wakes the thread and waits for the pass in progress to end.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "api/cloud_sync.hpp"
#include "api/ledger_session.hpp"
#include "core/sync/loop_schedule.hpp"

namespace oxbel::api {

class SyncLoop {
public:
    struct Hooks {
        // A user whose address is confirmed is signed in.
        std::function<bool()> signedIn;
        // Runs one pass of `kind`; none when it did not run (the device is locked) or failed
        // (after writing its warning).
        std::function<std::optional<PassResult>(sync::PassKind kind)> runPass;
    };

    SyncLoop(std::shared_ptr<LedgerSession> session, Hooks hooks);
    ~SyncLoop();
    SyncLoop(const SyncLoop&) = delete;
    SyncLoop& operator=(const SyncLoop&) = delete;

    // Wakes the loop early (a sign-in, an unlock): it looks at the account and the ledger again.
    void nudge();

private:
    void run();
    void tick();
    // Whether the loop should be active: signed in and the ledger loaded.
    bool shouldRun();

    std::shared_ptr<LedgerSession> session_;
    Hooks hooks_;
    sync::LoopSchedule schedule_;
    ledger::LedgerPtr seen_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool nudged_ = false;
    std::thread thread_;
};

}  // namespace oxbel::api
