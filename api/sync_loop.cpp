/*
 * Runs a background thread that, while the user is signed in and the owner has loaded a ledger,
 * tells the schedule whenever the outgoing ledger's fingerprint changes and runs a sync pass
 * whenever the schedule says one is due. The thread looks every 200 ms, or at once after nudge,
 * and stops when the loop is destroyed.
 */
#include "api/sync_loop.hpp"

#include <chrono>

#include "core/owner/outgoing.hpp"

namespace oxbel::api {

namespace {

// How often the loop looks at the ledger for changes between its timers.
constexpr std::chrono::milliseconds kLookEvery{200};

}  // namespace

SyncLoop::SyncLoop(std::shared_ptr<LedgerSession> session, Hooks hooks)
    : session_(std::move(session)), hooks_(std::move(hooks)), thread_([this] { run(); }) {}

// stopping_ is set under the mutex before the notify, so the waiting thread cannot miss it. join
// then waits for any tick still running.
SyncLoop::~SyncLoop() {
    {
        std::lock_guard held(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SyncLoop::nudge() {
    {
        std::lock_guard held(mutex_);
        nudged_ = true;
    }
    wake_.notify_all();
}

void SyncLoop::run() {
    std::unique_lock held(mutex_);
    while (!stopping_) {
        held.unlock();
        tick();
        held.lock();
        // The predicate also catches a nudge or stop that arrived while tick ran with the mutex
        // released.
        wake_.wait_for(held, kLookEvery, [this] { return stopping_ || nudged_; });
        nudged_ = false;
    }
}

bool SyncLoop::shouldRun() {
    if (!hooks_.signedIn()) return false;
    std::lock_guard held(session_->lock);
    return session_->owner.hydrated();
}

void SyncLoop::tick() {
    const std::int64_t now = session_->clock.nowMs();
    // While the user is signed out or nothing is loaded, the schedule is switched off and seen_ is
    // reset, so the fingerprint is taken again on return.
    if (!shouldRun()) {
        schedule_.deactivate();
        seen_.reset();
        return;
    }
    schedule_.activate(now);
    ledger::LedgerPtr current;
    {
        std::lock_guard held(session_->lock);
        current = session_->owner.state();
    }
    // Compared by pointer, so the fingerprint is recomputed only when the owner holds another
    // ledger.
    if (current != seen_) {
        seen_ = current;
        schedule_.documentIs(sync::fingerprint(*owner::outgoingLedger(current)), now);
    }
    const auto kind = schedule_.due(now);
    if (!kind) return;
    const std::optional<PassResult> result = hooks_.runPass(*kind);
    schedule_.passEnded(result ? result->synced : std::nullopt);
}

}  // namespace oxbel::api
