/*
 * Holds the decisions a pass makes without the network. The local ledger is prepared and merged
 * with the cloud's copy, and the result is split back into stored form and compared by identity to
 * `local`. A fingerprint of ids and version times tells the loop whether a sync is owed. It also
 * picks the follow-up pass and formats the account card's texts.
 */
#include "core/sync/sync_pass.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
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
    // Prepares the local ledger once here; callers already holding `forPush(local, …)` use the
    // other overload instead.
    return mergeWithCloud(local, forPush(local, now, random), cloud, now);
}

PassMerge mergeWithCloud(const ledger::LedgerPtr& local, const records::MergeForm& prepared,
                         const records::MergeForm& cloud, std::string_view now) {
    records::DocumentMerge merge = records::mergeDocuments(prepared, cloud, now, pairing::pairCheck);
    ledger::LedgerPtr stored = records::splitTombstones(merge.merged, pairing::pairCheck);
    // `changesLocal` is false only when the split merge holds the very objects `local` already
    // does.
    const bool changesLocal = !sameRecords(*local, *stored);
    return PassMerge{std::move(merge.merged), std::move(stored), merge.counts, merge.owesPush, changesLocal};
}

bool sameRecords(const ledger::LedgerData& a, const ledger::LedgerData& b) {
    bool same = a.settings.sameObject(b.settings);
    records::forEachCollectionPair(a, b, [&](std::string_view, const auto& mine, const auto& theirs) {
        // Once false, `same` stays false for the remaining pairs.
        same = same && ledger::items(mine) == ledger::items(theirs);
    });
    const auto& marksA = records::tombstonesOf(a);
    const auto& marksB = records::tombstonesOf(b);
    // Deletion marks are compared in order, field by field, so equal marks in another order count
    // as different.
    return same && std::equal(marksA.begin(), marksA.end(), marksB.begin(), marksB.end(),
                              [](const ledger::Tombstone& x, const ledger::Tombstone& y) {
                                  return x.id == y.id && x.collection == y.collection && x.updatedAt == y.updatedAt &&
                                         x.deletedAt == y.deletedAt;
                              });
}

namespace {

// Two independent 64-bit sums over the texts' hashes, and their count: the same for the same set
// of texts in any order, and moved by any text added, dropped or changed.
class VersionSum {
public:
    // Each text feeds std::hash and a separate byte-wise xor-multiply hash. Unsigned sums wrap and
    // ignore order, and two unrelated hashes make an accidental match far less likely.
    void add(std::string_view text) {
        ++count_;
        first_ += std::hash<std::string_view>{}(text);
        std::uint64_t fnv = 0xcbf29ce484222325ULL;
        for (const char c : text) fnv = (fnv ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        second_ += fnv;
    }
    std::string text() const {
        char out[64];
        // Three texts give "3:" followed by 32 hex digits, each sum padded to 16; the result fits
        // easily in 64 bytes.
        std::snprintf(out, sizeof out, "%zu:%016llx%016llx", count_, static_cast<unsigned long long>(first_),
                      static_cast<unsigned long long>(second_));
        return out;
    }

private:
    std::size_t count_ = 0;
    std::uint64_t first_ = 0;
    std::uint64_t second_ = 0;
};

}  // namespace

std::string fingerprint(const ledger::LedgerData& document) {
    VersionSum sum;
    std::string part;
    records::forEachCollection(document, [&](std::string_view name, const auto& collection) {
        for (const auto& record : ledger::items(collection)) {
            part.assign(name).append(record->id).append(record->updatedAt);
            sum.add(part);
        }
    });
    for (const ledger::Tombstone& t : records::tombstonesOf(document)) sum.add(part.assign("x").append(t.id).append(t.deletedAt));
    const json::Value& stamped = document.settings[records::kSettingsUpdatedAtKey];
    // The settings text is added even without a string stamp, so the count always includes it.
    sum.add(part.assign("settings").append(stamped.isString() ? stamped.asString() : std::string_view()));
    return sum.text();
}

PassKind followUp(std::optional<PassKind> waiting, PassKind requested) {
    // Waiting Sync plus requested Pull stays Sync; anything plus Sync is Sync; with nothing
    // waiting the request is taken.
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
        // Drops the line's own label and full stop so it reads as a clause of the toast.
        if (line.starts_with("Receipts · ")) line.remove_prefix(std::string_view("Receipts · ").size());
        if (line.ends_with('.')) line.remove_suffix(1);
        toast.append(" · ").append(line);
    }
    return toast;
}

std::string syncFailureText(const cloud::CloudError& error) {
    // Matched case-insensitively in the server message; this error gets a specific instruction
    // instead of the generic text.
    if (text::lower(error.message).find("record \"old\" has no field \"deleted_at\"") != std::string::npos)
        return "Sync failed: the sync server's settings trigger is out of date. Run the server's repair script, then "
               "sync again.";
    return "Sync failed: " + cloud::friendlyError(error);
}

std::string lastSyncedText(const std::optional<std::string>& lastSync) {
    // An empty stored value counts as never synced.
    if (!lastSync || lastSync->empty()) return "Not synced yet";
    return "Last synced " + text::localDateTime(*lastSync);
}

}  // namespace oxbel::sync
