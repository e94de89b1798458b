/*
 * Merges two merge-form copies of a ledger one collection at a time, keeping per id the version
 * that `incomingIsNewer` picks and counting what happened. mergeDocuments runs mergeCollection
 * over the six collection pairs. It takes the incoming settings blob when its `settingsUpdatedAt`
 * is later, then runs the transaction check and the account-reference repair, stamping `now` on
 * what they change. `owesPush` collects every sign that the local copy holds something the
 * incoming one lacks. prepareForExchange fills in missing ids and times before a copy is
 * exchanged, and settingsBlob strips the settings stamp.
 */
#include "core/records/merge.hpp"

#include <string>
#include <unordered_set>

#include "core/ledger/document.hpp"
#include "core/ledger/ids.hpp"
#include "core/ledger/references.hpp"
#include "core/records/collections.hpp"
#include "core/records/id_index.hpp"

namespace oxbel::records {

using ledger::LedgerData;

template <typename T>
bool incomingIsNewer(const T& local, const T& incoming) {
    // Times compare as text, so an empty `updatedAt` loses to any time that is set.
    if (local.updatedAt != incoming.updatedAt) return incoming.updatedAt > local.updatedAt;
    if (isDeleted(local) != isDeleted(incoming)) return isDeleted(incoming);
    // The final tiebreak is by id. mergeCollection only compares versions with the same id, so
    // there this is false and the local version stays.
    return incoming.id < local.id;
}

template <typename T>
CollectionMerge<T> mergeCollection(const ledger::Collection<T>& local,
                                   const ledger::Collection<T>& incoming) {
    using Ptr = std::shared_ptr<const T>;
    CollectionMerge<T> result;
    MergeCounts& counts = result.counts;
    const auto& mine = ledger::items(local);
    const auto& theirs = ledger::items(incoming);
    std::vector<Ptr> merged;
    merged.reserve(mine.size() + theirs.size());
    // Sized for both sides together, because every id from either side can go into the index.
    IdIndex at(mine.size() + theirs.size());
    // Where each local entry with an id landed in `merged`, and which of those places the incoming
    // side also holds: the local entries at the others are `localOnly`.
    std::vector<std::size_t> landed;
    landed.reserve(mine.size());
    for (const Ptr& record : mine) {
        // Records without an id have no key to match on and are dropped from the result.
        if (record->id.empty()) continue;
        // A repeated local id keeps its first place but takes the later record, so the last local
        // copy wins that place.
        const auto [place, fresh] = at.tryEmplace(record->id, merged.size());
        if (fresh)
            merged.push_back(record);
        else
            merged[place] = record;
        // Every local record with an id adds its place here, repeated ids included.
        landed.push_back(place);
    }
    // Places below this index came from the local side; incoming-only records land at or after it.
    const std::size_t localPlaces = merged.size();
    std::vector<bool> alsoIncoming(localPlaces, false);

    for (const Ptr& record : theirs) {
        if (record->id.empty()) continue;
        const auto [place, fresh] = at.tryEmplace(record->id, merged.size());
        if (fresh) {
            merged.push_back(record);
            ++counts.added;
            continue;
        }
        // Marks a local place as present on both sides. Places at or above localPlaces hold an
        // earlier incoming record with the same id.
        if (place < localPlaces) alsoIncoming[place] = true;
        Ptr& held = merged[place];
        // Equal time and equal deletion state count as unchanged even when the contents differ,
        // and the held object stays.
        if (held->updatedAt == record->updatedAt && isDeleted(*held) == isDeleted(*record)) {
            ++counts.unchanged;
        } else if (incomingIsNewer(*held, *record)) {
            held = record;
            ++counts.updated;
        } else {
            // The held version wins here. Counting it as a conflict makes mergeDocuments ask for a
            // push.
            ++counts.conflicts;
        }
    }
    for (const std::size_t place : landed)
        if (!alsoIncoming[place]) ++counts.localOnly;
    result.list = ledger::makeCollection(std::move(merged));
    return result;
}

// Explicit instantiations for the three record types, since the templates are defined only in this
// file.
template bool incomingIsNewer(const ledger::Transaction&, const ledger::Transaction&);
template bool incomingIsNewer(const ledger::Account&, const ledger::Account&);
template bool incomingIsNewer(const ledger::Record&, const ledger::Record&);
template CollectionMerge<ledger::Transaction> mergeCollection(
    const ledger::Collection<ledger::Transaction>&, const ledger::Collection<ledger::Transaction>&);
template CollectionMerge<ledger::Account> mergeCollection(
    const ledger::Collection<ledger::Account>&, const ledger::Collection<ledger::Account>&);
template CollectionMerge<ledger::Record> mergeCollection(const ledger::Collection<ledger::Record>&,
                                                         const ledger::Collection<ledger::Record>&);

namespace {

std::string_view settingsUpdatedAtOf(const LedgerData& doc) {
    return doc.settings[kSettingsUpdatedAtKey].asString();
}

// The incoming blob's members (all but the never-copied keys) over the local ones.
json::Value takeSettings(const json::Value& local, const json::Value& incoming) {
    // Starting from the local blob keeps `schemaVersion` and local-only members. Incoming
    // versioned members replace local ones key by key.
    json::Value settings = local;
    for (const auto& [key, value] : incoming.asObject())
        if (isVersionedSetting(key)) settings = json::withMember(settings, key, value);
    // Copies the incoming stamp, so both copies now carry the same settings version.
    return json::withMember(settings, kSettingsUpdatedAtKey, incoming[kSettingsUpdatedAtKey]);
}

// `check` over the live transactions; each one it changes is stamped `now` in place.
bool repairTransactions(LedgerData& doc, std::string_view now, const TransactionCheck& check) {
    const auto& all = ledger::items(doc.transactions);
    std::vector<ledger::TxPtr> live;
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Deleted transactions stay out of the check, and `positions` remembers where each live
        // one sits in `all`.
        if (isDeleted(*all[i])) continue;
        live.push_back(all[i]);
        positions.push_back(i);
    }
    auto liveList = ledger::makeCollection(live);
    auto checked = check(liveList);
    // Pointer equality means the check handed back the same list and repaired nothing.
    if (checked == liveList) return false;
    std::vector<ledger::TxPtr> repaired = all;
    // Relies on `checked` having the same length and order as `live`. Each replaced entry goes
    // back at its original place with `updatedAt` set to now; for example, live entry 2 that sat
    // at position 5 is written to repaired[5].
    for (std::size_t k = 0; k < live.size(); ++k)
        if ((*checked)[k] != live[k])
            repaired[positions[k]] = ledger::with((*checked)[k], "updatedAt", std::string(now));
    doc.transactions = ledger::makeCollection(std::move(repaired));
    return true;
}

// Account references by name become ids; each record that changes is stamped `now`.
bool repairAccountReferences(LedgerData& doc, std::string_view now) {
    // The copy is wrapped in a shared pointer so normaliseAccountReferences can hand back the same
    // pointer when nothing changed.
    auto before = std::make_shared<const LedgerData>(doc);
    auto after = ledger::normaliseAccountReferences(before);
    if (after == before) return false;
    auto stamp = [&](const auto& previous, const auto& next) {
        // Records that are still the same object are left alone, and every new object is stamped.
        std::unordered_set<const void*> held;
        for (const auto& record : ledger::items(previous)) held.insert(record.get());
        return ledger::mapped(next, [&](const auto& record) {
            return held.contains(record.get()) ? record
                                               : ledger::with(record, "updatedAt", std::string(now));
        });
    };
    // Only these three collections are taken from `after`; the other collections keep doc's lists.
    doc.transactions = stamp(before->transactions, after->transactions);
    doc.holdings = stamp(before->holdings, after->holdings);
    doc.pledges = stamp(before->pledges, after->pledges);
    return true;
}

}  // namespace

DocumentMerge mergeDocuments(const MergeForm& local, const MergeForm& incoming,
                             std::string_view now, const TransactionCheck& check) {
    const LedgerData& n = *local.document;
    const LedgerData& t = *incoming.document;
    // Starts from a copy of the local document, so its settings and tombstones stay unless they
    // are replaced below.
    auto merged = std::make_shared<LedgerData>(n);
    DocumentMerge result;

    std::size_t index = 0;
    bool owesPush = false;
    forEachCollectionPair(*merged, t, [&](std::string_view, auto& mine, const auto& theirs) {
        auto outcome = mergeCollection(mine, theirs);
        mine = outcome.list;
        // `index` follows the walk's fixed order, so each count lines up with kCollectionNames.
        result.counts[index++] = outcome.counts;
        // Local-only records and kept local versions both mean the other side lacks something.
        owesPush = owesPush || outcome.counts.localOnly > 0 || outcome.counts.conflicts > 0;
    });

    // Only a strictly later stamp wins; equal stamps keep the local settings.
    if (settingsUpdatedAtOf(t) > settingsUpdatedAtOf(n))
        merged->settings = takeSettings(n.settings, t.settings);
    owesPush = owesPush || settingsUpdatedAtOf(n) > settingsUpdatedAtOf(t);

    // The repair call is placed before `||`, so it still runs when owesPush is already true.
    owesPush = repairTransactions(*merged, now, check) || owesPush;
    owesPush = repairAccountReferences(*merged, now) || owesPush;

    result.merged = MergeForm{std::move(merged)};
    result.owesPush = owesPush;
    return result;
}

MergeForm prepareForExchange(const MergeForm& merged, std::string_view now,
                             ports::RandomSource& random) {
    auto prepared = std::make_shared<LedgerData>(*merged.document);
    forEachCollection(*prepared, [&](std::string_view, auto& collection) {
        collection = ledger::mapped(collection, [&](const auto& record) {
            auto complete = record;
            // An id and a time are added only where they are empty, so records that already have
            // both are not touched.
            if (complete->id.empty()) complete = ledger::with(complete, "id", ledger::newUuid(random));
            if (complete->updatedAt.empty())
                complete = ledger::with(complete, "updatedAt", std::string(now));
            return complete;
        });
    });
    // The epoch marks settings that have never changed, and it is older than any real stamp.
    if (settingsUpdatedAtOf(*prepared).empty())
        prepared->settings =
            json::withMember(prepared->settings, kSettingsUpdatedAtKey, std::string(kEpoch));
    return MergeForm{std::move(prepared)};
}

json::Value settingsBlob(const LedgerData& doc) {
    return json::withoutMember(doc.settings, kSettingsUpdatedAtKey);
}

}  // namespace oxbel::records
