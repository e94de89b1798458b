/*
 * Runs a sync pass against the backend. pullCloud reads the record and settings rows, opens what
 * it must with the vault's key, and merges them with the session's outgoing ledger. pushCloud
 * seals the merged records and upserts them in slices, then writes the settings row. apply hands
 * the merge to the ledger owner. Across passes the object keeps the payloads already opened,
 * tagged with the key generation and owner, plus the last settled pull; both are cleared on
 * sign-out or a user change. pull stops after apply, while syncPass pushes before applying and
 * then stores the finish time.
 */
#include "api/cloud_sync.hpp"

#include <mutex>

#include "core/owner/outgoing.hpp"
#include "core/records/versions.hpp"
#include "core/sync/cloud_rows.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

namespace {

constexpr const char* kRecordsTable = "records";
constexpr const char* kSettingsTable = "user_settings";

}  // namespace

// Each call reads the session clock afresh, so the pull's merge time and the push time can differ.
std::string CloudSync::now() { return records::isoTime(session_.clock.nowMs()); }

CloudSync::CloudSync(cloud::BackendClient& backend, cloud::KeyVault& vault, LedgerSession& session)
    : backend_(backend), vault_(vault), session_(session) {
    backend_.onSessionChange([this](const std::optional<cloud::User>& user) {
        // A sign-out, or a session for a different user than the one opened_ was filled under,
        // clears both caches; a refresh for the same user keeps them.
        if (!user || (openedUnder_ && openedUnder_->second != user->id)) forgetOpened();
    });
}

void CloudSync::forgetOpened() {
    opened_.clear();
    openedUnder_.reset();
    settled_.reset();
}

const sync::PassMerge* CloudSync::settledFor(const ledger::LedgerPtr& local,
                                             const std::optional<json::Value>& settingsRow) const {
    // Reuse needs the identical ledger pointer, not an equal copy, and a settings row that is
    // either absent in both or equal in both.
    if (!settled_ || settled_->local != local || settled_->settingsRow.has_value() != settingsRow.has_value() ||
        (settingsRow && !(*settled_->settingsRow == *settingsRow)))
        return nullptr;
    return &settled_->merge;
}

sync::OpenedRows& CloudSync::openedUnder(const cloud::KeyAndOwner& held) {
    const std::pair<std::uint64_t, std::string> under{held.generation, held.owner};
    // A new key generation, for example after a password reset, or a different owner invalidates
    // every digest and the settled pull before the set is handed out.
    if (openedUnder_ != under) {
        forgetOpened();
        openedUnder_ = under;
    }
    return opened_;
}

cloud::Outcome<CloudSync::Pulled> CloudSync::pullCloud(const cloud::KeyAndOwner& held) {
    // Both reads run before the session lock is taken, so a slow network never holds up commands
    // that edit the ledger.
    auto rows = backend_.select(kRecordsTable, std::string(sync::kRecordColumns), {}, std::string(sync::kRecordKey));
    if (!rows) return rows.error();
    auto settings = backend_.select(kSettingsTable, std::string(sync::kSettingsColumns));
    std::optional<json::Value> settingsRow;
    // A failed read and an empty table both leave settingsRow empty; Pulled.settingsRead
    // (settings.ok()) is what tells them apart for the push.
    if (settings && !settings->empty()) settingsRow = settings->front();
    ledger::LedgerPtr local;
    {
        std::lock_guard locked(session_.lock);
        session_.ensureLoaded();
        // Checked under the lock before any merge, so an unloaded ledger fails the pass without
        // touching the cloud copy.
        if (!session_.owner.hydrated()) return cloud::cloudError(std::string(owner::kNotLoadedYet));
        local = owner::outgoingLedger(session_.owner.state());
    }
    host::SystemRandom random;
    const std::string at = now();
    const records::MergeForm prepared = sync::forPush(local, at, random);
    // The lambda borrows held by reference and is only used inside cloudDocument below.
    const sync::Open open = [&held](const json::Value& sealed) { return cloud::openJson(held.key, sealed); };
    auto cloudCopy = sync::cloudDocument(*rows, settingsRow, open, prepared, openedUnder(held));
    if (!cloudCopy) {
        vault_.forgetIfResetElsewhere();
        return cloud::cloudError(cloudCopy.error());
    }
    // A cloud copy that differs from the ledger is always merged fresh, and the remembered pull is
    // dropped because it no longer describes the cloud.
    if (!sync::mirrorsLocal(*cloudCopy, prepared)) {
        settled_.reset();
        return Pulled{sync::mergeWithCloud(local, prepared, *cloudCopy, at), settings.ok()};
    }
    if (const sync::PassMerge* settled = settledFor(local, settingsRow)) return Pulled{*settled, settings.ok()};
    Pulled pulled{sync::mergeWithCloud(local, prepared, *cloudCopy, at), settings.ok()};
    // Only a merge that owes nothing and changes nothing is remembered, so the reused result can
    // never skip a needed push or a local change.
    if (!pulled.merge.owesPush && !pulled.merge.changesLocal) settled_ = Settled{local, settingsRow, pulled.merge};
    return pulled;
}

cloud::Outcome<std::size_t> CloudSync::pushCloud(const cloud::KeyAndOwner& held, const Pulled& pulled,
                                                 const PushProgress& progress) {
    if (!backend_.storedUser()) return cloud::cloudError(std::string(sync::kNotSignedIn));
    host::SystemRandom random;
    const sync::Seal seal = [&](const json::Value& plain) { return cloud::sealJson(held.key, plain, random); };
    const std::string pushTime = now();
    const std::vector<json::Value> rows = sync::recordRows(pulled.merge.merged, pushTime, seal);
    for (const auto& [begin, end] : sync::pushSlices(rows.size())) {
        const std::vector<json::Value> slice(rows.begin() + static_cast<std::ptrdiff_t>(begin),
                                             rows.begin() + static_cast<std::ptrdiff_t>(end));
        // Upserting on user_id and id replaces a row this account already has; a failed slice
        // returns at once, leaving earlier slices written and progress reported up to them.
        if (cloud::Done written = backend_.upsert(kRecordsTable, slice, "user_id,id"); !written) return written.error();
        // Sealed here under this key: the next pull need not open them again.
        openedUnder(held).rememberRows(slice);
        if (progress) progress(end, rows.size());
    }
    // Without a successful read this copy cannot know whether the cloud's blob is newer.
    if (pulled.settingsRead) {
        const json::Value row = sync::settingsRow(*pulled.merge.merged.document, pushTime, seal);
        if (cloud::Done written = backend_.upsert(kSettingsTable, {row}, "user_id"); !written) return written.error();
    }
    return rows.size();
}

PassResult CloudSync::apply(const Pulled& pulled) {
    PassResult result;
    result.counts = pulled.merge.counts;
    result.owesPush = pulled.merge.owesPush;
    // A pass that still owes the cloud gets no fingerprint, so it is never reported as synced.
    if (!result.owesPush) result.synced = sync::fingerprint(*pulled.merge.stored);
    // A pass that brought nothing leaves the ledger alone: no new version, no save, no undo entry.
    if (!pulled.merge.changesLocal) return result;
    std::lock_guard held(session_.lock);
    session_.owner.applyCloudSync(pulled.merge.merged);
    return result;
}

bool CloudSync::unlocked() { return vault_.hasKey() || vault_.restoreKey().has_value(); }

cloud::Outcome<PassResult> CloudSync::pull() {
    auto held = vault_.keyAndOwner();
    if (!held) return cloud::cloudError(std::string(sync::kLocked));
    auto pulled = pullCloud(*held);
    if (!pulled) return pulled.error();
    return apply(*pulled);
}

cloud::Outcome<PassResult> CloudSync::syncPass(const PushProgress& progress) {
    unlocked();
    auto held = vault_.keyAndOwner();
    if (!held) return cloud::cloudError(std::string(sync::kLocked));
    auto pulled = pullCloud(*held);
    if (!pulled) return pulled.error();
    auto pushed = pushCloud(*held, *pulled, progress);
    if (!pushed) return pushed.error();
    // The cloud now holds everything the merged copy holds.
    pulled.value().merge.owesPush = false;
    // With owesPush cleared just above, apply now records the fingerprint of the stored merge.
    PassResult result = apply(*pulled);
    result.pushed = *pushed;
    result.at = now();
    std::lock_guard locked(session_.lock);
    // Only a full pass that reached this point sets the last-sync preference; any earlier failure
    // returns without changing it.
    session_.preferences.set(sync::kLastSyncPreference, result.at);
    return result;
}

}  // namespace oxbel::api
