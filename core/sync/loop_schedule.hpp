#pragma once
// When the background sync loop runs a pass: a pull when it becomes active and every minute, a
// full sync 2.5 s after the last change that moved the ledger's fingerprint away from the last
// synced one, and never two passes at once.
//
// Invariants:
// - One pass runs at a time; a request made meanwhile waits in the one follow-up slot, where a
//   "sync" replaces a waiting "pull" and a "pull" never replaces a waiting "sync".
// - A burst of changes leads to one sync: every change restarts the 2.5 s wait.
// - A change that leaves the fingerprint equal to the last synced one (a pull that brought
//   nothing and owes nothing) schedules nothing, so the loop never pushes an unchanged ledger.
// - Becoming inactive (signed out, address not confirmed, ledger not loaded) cancels the timers
//   and the waiting pass; the last synced fingerprint starts empty, so the first look at the
//   ledger after activation schedules a full pass.
// - Time is handed in (milliseconds), so the schedule is tested without waiting.

#include <cstdint>
#include <optional>
#include <string>

#include "core/sync/sync_pass.hpp"

namespace oxbel::sync {

inline constexpr std::int64_t kPullEveryMs = 60000;
inline constexpr std::int64_t kSyncAfterChangeMs = 2500;

class LoopSchedule {
public:
    // The loop became active at `now`: a pull at once, the minute's pulls from now on.
    void activate(std::int64_t now);
    void deactivate();
    bool active() const { return active_; }

    // The ledger now has `fingerprint` (called on every change while active).
    void documentIs(const std::string& fingerprint, std::int64_t now);

    // The pass to start now, if any; it counts as running until `passEnded`.
    std::optional<PassKind> due(std::int64_t now);
    // The running pass ended; `synced` is the fingerprint of its result when it owes no push.
    void passEnded(const std::optional<std::string>& synced);

    std::optional<PassKind> waiting() const { return waiting_; }
    const std::string& lastSynced() const { return lastSynced_; }

private:
    void request(PassKind kind);

    bool active_ = false;
    bool running_ = false;
    std::optional<PassKind> waiting_;  // before a pass starts, or the follow-up while one runs
    std::optional<std::int64_t> syncAt_;
    std::int64_t pullAt_ = 0;
    std::string lastSynced_;
};

}  // namespace oxbel::sync
