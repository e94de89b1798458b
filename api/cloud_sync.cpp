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

std::string CloudSync::now() { return records::isoTime(session_.clock.nowMs()); }

cloud::Outcome<CloudSync::Pulled> CloudSync::pullCloud(const cloud::Key& key) {
    auto rows = backend_.select(kRecordsTable, std::string(sync::kRecordColumns));
    if (!rows) return rows.error();
    auto settings = backend_.select(kSettingsTable, std::string(sync::kSettingsColumns));
    std::optional<json::Value> settingsRow;
    if (settings && !settings->empty()) settingsRow = settings->front();
    const sync::Open open = [&key](const json::Value& sealed) { return cloud::openJson(key, sealed); };
    auto cloudCopy = sync::cloudDocument(*rows, settingsRow, open);
    if (!cloudCopy) {
        vault_.forgetIfResetElsewhere();
        return cloud::cloudError(cloudCopy.error());
    }
    ledger::LedgerPtr local;
    {
        std::lock_guard held(session_.lock);
        session_.ensureLoaded();
        if (!session_.owner.hydrated()) return cloud::cloudError(std::string(owner::kNotLoadedYet));
        local = owner::outgoingLedger(session_.owner.state());
    }
    host::SystemRandom random;
    return Pulled{sync::mergeWithCloud(local, *cloudCopy, now(), random), settings.ok()};
}

cloud::Outcome<std::size_t> CloudSync::pushCloud(const cloud::Key& key, const Pulled& pulled,
                                                 const PushProgress& progress) {
    if (!backend_.storedUser()) return cloud::cloudError(std::string(sync::kNotSignedIn));
    host::SystemRandom random;
    const sync::Seal seal = [&](const json::Value& plain) { return cloud::sealJson(key, plain, random); };
    const std::string pushTime = now();
    const std::vector<json::Value> rows = sync::recordRows(pulled.merge.merged, pushTime, seal);
    for (const auto& [begin, end] : sync::pushSlices(rows.size())) {
        const std::vector<json::Value> slice(rows.begin() + static_cast<std::ptrdiff_t>(begin),
                                             rows.begin() + static_cast<std::ptrdiff_t>(end));
        if (cloud::Done written = backend_.upsert(kRecordsTable, slice, "user_id,id"); !written) return written.error();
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
    if (!result.owesPush) result.synced = sync::fingerprint(*pulled.merge.stored);
    std::lock_guard held(session_.lock);
    session_.owner.applyCloudSync(pulled.merge.merged);
    return result;
}

bool CloudSync::unlocked() { return vault_.hasKey() || vault_.restoreKey().has_value(); }

cloud::Outcome<PassResult> CloudSync::pull() {
    auto held = vault_.keyAndOwner();
    if (!held) return cloud::cloudError(std::string(sync::kLocked));
    auto pulled = pullCloud(held->key);
    if (!pulled) return pulled.error();
    return apply(*pulled);
}

cloud::Outcome<PassResult> CloudSync::syncPass(const PushProgress& progress) {
    unlocked();
    auto held = vault_.keyAndOwner();
    if (!held) return cloud::cloudError(std::string(sync::kLocked));
    auto pulled = pullCloud(held->key);
    if (!pulled) return pulled.error();
    auto pushed = pushCloud(held->key, *pulled, progress);
    if (!pushed) return pushed.error();
    // The cloud now holds everything the merged copy holds.
    pulled.value().merge.owesPush = false;
    PassResult result = apply(*pulled);
    result.pushed = *pushed;
    result.at = now();
    std::lock_guard locked(session_.lock);
    session_.preferences.set(sync::kLastSyncPreference, result.at);
    return result;
}

}  // namespace oxbel::api
