#include "core/sync/sync_pass.hpp"

#include <algorithm>
#include <vector>

#include "core/cloud/friendly_error.hpp"
#include "core/pairing/transfer_pairing.hpp"
#include "core/records/collections.hpp"
#include "core/text/local_time.hpp"
#include "core/text/text.hpp"

namespace oxbel::sync {

records::MergeForm forPush(const ledger::LedgerPtr& local, std::string_view now, ports::RandomSource& random) {
    return records::prepareForExchange(records::inlineTombstones(local), now, random);
}

PassMerge mergeWithCloud(const ledger::LedgerPtr& local, const records::MergeForm& cloud, std::string_view now,
                         ports::RandomSource& random) {
    records::DocumentMerge merge = records::mergeDocuments(forPush(local, now, random), cloud, now, pairing::pairCheck);
    ledger::LedgerPtr stored = records::splitTombstones(merge.merged, pairing::pairCheck);
    return PassMerge{std::move(merge.merged), std::move(stored), merge.counts, merge.owesPush};
}

std::string fingerprint(const ledger::LedgerData& document) {
    std::vector<std::string> parts;
    records::forEachCollection(document, [&](std::string_view name, const auto& collection) {
        for (const auto& record : ledger::items(collection)) {
            std::string part(name);
            part.append(record->id).append(record->updatedAt);
            parts.push_back(std::move(part));
        }
    });
    for (const ledger::Tombstone& t : records::tombstonesOf(document)) parts.push_back("x" + t.id + t.deletedAt);
    const json::Value& stamped = document.settings[records::kSettingsUpdatedAtKey];
    parts.push_back("settings" + std::string(stamped.isString() ? stamped.asString() : std::string_view()));
    std::sort(parts.begin(), parts.end());
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += '|';
        joined += part;
    }
    return joined;
}

PassKind followUp(std::optional<PassKind> waiting, PassKind requested) {
    return requested == PassKind::Sync || !waiting ? requested : *waiting;
}

std::string syncedToast(const std::array<records::MergeCounts, 6>& counts, std::size_t pushed,
                        const std::optional<std::string>& receiptLine) {
    int added = 0, updated = 0;
    for (const records::MergeCounts& c : counts) {
        added += c.added;
        updated += c.updated;
    }
    std::string toast = "Synced · " + std::to_string(added) + " added, " + std::to_string(updated) + " updated, " +
                        std::to_string(pushed) + " pushed";
    if (receiptLine) {
        std::string_view line = *receiptLine;
        if (line.starts_with("Receipts · ")) line.remove_prefix(std::string_view("Receipts · ").size());
        if (line.ends_with('.')) line.remove_suffix(1);
        toast.append(" · ").append(line);
    }
    return toast;
}

std::string syncFailureText(const cloud::CloudError& error) {
    if (text::lower(error.message).find("record \"old\" has no field \"deleted_at\"") != std::string::npos)
        return "Sync failed: the sync server's settings trigger is out of date. Run the server's repair script, then "
               "sync again.";
    return "Sync failed: " + cloud::friendlyError(error);
}

std::string lastSyncedText(const std::optional<std::string>& lastSync) {
    if (!lastSync || lastSync->empty()) return "Not synced yet";
    return "Last synced " + text::localDateTime(*lastSync);
}

}  // namespace oxbel::sync
