/*
 * Drives the sync loop's timing from handed-in milliseconds. `due` is polled; it turns an elapsed
 * change timer into a sync request and an elapsed minute into a pull. It starts the waiting pass
 * only when none runs, until `passEnded` frees the slot.
 */
#include "core/sync/loop_schedule.hpp"

namespace oxbel::sync {

void LoopSchedule::activate(std::int64_t now) {
    // A second activation keeps the pull timer already running.
    if (active_) return;
    active_ = true;
    pullAt_ = now + kPullEveryMs;
    request(PassKind::Pull);
}

void LoopSchedule::deactivate() {
    active_ = false;
    waiting_.reset();
    syncAt_.reset();
    lastSynced_.clear();
}

void LoopSchedule::documentIs(const std::string& fingerprint, std::int64_t now) {
    if (!active_) return;
    if (fingerprint == lastSynced_)
        syncAt_.reset();
    else
        syncAt_ = now + kSyncAfterChangeMs;
}

void LoopSchedule::request(PassKind kind) { waiting_ = followUp(waiting_, kind); }

std::optional<PassKind> LoopSchedule::due(std::int64_t now) {
    if (!active_) return std::nullopt;
    if (syncAt_ && now >= *syncAt_) {
        syncAt_.reset();
        request(PassKind::Sync);
    }
    if (now >= pullAt_) {
        pullAt_ = now + kPullEveryMs;
        request(PassKind::Pull);
    }
    if (running_ || !waiting_) return std::nullopt;
    running_ = true;
    const PassKind kind = *waiting_;
    waiting_.reset();
    return kind;
}

void LoopSchedule::passEnded(const std::optional<std::string>& synced) {
    running_ = false;
    // Ignored after deactivation, so the next activation still schedules a full pass.
    if (synced && active_) lastSynced_ = *synced;
}

}  // namespace oxbel::sync
