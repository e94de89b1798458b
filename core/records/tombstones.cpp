/*
 * Converts between the stored form, where deletions live in a separate `_deleted` list, and the
 * merge form, where each deletion is a record carrying `deletedAt` inside its collection.
 * inlineTombstones normalises the list and appends one record per tombstone to the collection it
 * names. splitTombstones moves every deleted record back out into the list and then runs the
 * transaction check. uniteTombstones joins two lists, keeping one entry per id with the latest
 * deletion time.
 */
#include "core/records/tombstones.hpp"

#include <unordered_map>

#include "core/records/collections.hpp"

namespace oxbel::records {

using ledger::Tombstone;

std::optional<Tombstone> normaliseTombstone(const Tombstone& tombstone) {
    // Without an id or a collection, a tombstone cannot be placed, so it is dropped.
    if (tombstone.id.empty() || tombstone.collection.empty()) return std::nullopt;
    if (!tombstone.deletedAt.empty()) return tombstone;
    Tombstone normal = tombstone;
    // A tombstone without any times gets the epoch for both; for example, an entry with empty
    // `updatedAt` and `deletedAt` gets both set to kEpoch.
    if (normal.updatedAt.empty()) normal.updatedAt = std::string(kEpoch);
    normal.deletedAt = normal.updatedAt;
    return normal;
}

std::vector<Tombstone> uniteTombstones(const std::vector<Tombstone>& a,
                                       const std::vector<Tombstone>& b) {
    std::vector<Tombstone> united;
    std::unordered_map<std::string, std::size_t> at;
    auto take = [&](const Tombstone& entry) {
        auto normal = normaliseTombstone(entry);
        if (!normal) return;
        // Entries are keyed on id alone, not on collection.
        auto [it, fresh] = at.try_emplace(normal->id, united.size());
        if (fresh)
            united.push_back(std::move(*normal));
        else if (normal->deletedAt > united[it->second].deletedAt)
            united[it->second] = std::move(*normal);
    };
    for (const Tombstone& entry : a) take(entry);
    for (const Tombstone& entry : b) take(entry);
    return united;
}

namespace {

json::Value tombstoneRecord(const Tombstone& tombstone) {
    json::Object members{{"id", tombstone.id}};
    if (!tombstone.updatedAt.empty()) members.emplace_back("updatedAt", tombstone.updatedAt);
    // `deletedAt` is never empty after normalisation, so the built record reads as deleted to
    // isDeleted.
    members.emplace_back("deletedAt", tombstone.deletedAt);
    return json::Value(std::move(members));
}

}  // namespace

MergeForm inlineTombstones(const ledger::LedgerPtr& stored) {
    std::vector<Tombstone> tombstones;
    for (const Tombstone& entry : tombstonesOf(*stored))
        if (auto normal = normaliseTombstone(entry)) tombstones.push_back(std::move(*normal));

    auto merged = std::make_shared<ledger::LedgerData>(*stored);
    // The separate list is emptied because its entries now live inside the collections.
    merged->deleted = makeTombstones({});
    forEachCollection(*merged, [&](std::string_view name, auto& collection) {
        using Ptr = typename std::decay_t<decltype(*collection)>::value_type;
        using T = typename Ptr::element_type;
        std::vector<Ptr> entries;
        for (const Tombstone& tombstone : tombstones)
            if (tombstone.collection == name) entries.push_back(makeAs<T>(tombstoneRecord(tombstone)));
        // A collection with no tombstones keeps its list object.
        if (entries.empty()) return;
        std::vector<Ptr> all = ledger::items(collection);
        all.insert(all.end(), entries.begin(), entries.end());
        collection = ledger::makeCollection(std::move(all));
    });
    return MergeForm{std::move(merged)};
}

ledger::LedgerPtr splitTombstones(const MergeForm& merged, const TransactionCheck& check) {
    auto stored = std::make_shared<ledger::LedgerData>(*merged.document);
    std::vector<Tombstone> tombstones;
    forEachCollection(*stored, [&](std::string_view name, auto& collection) {
        using Ptr = typename std::decay_t<decltype(*collection)>::value_type;
        std::vector<Ptr> live;
        for (const Ptr& record : ledger::items(collection)) {
            if (!isDeleted(*record)) {
                live.push_back(record);
                continue;
            }
            tombstones.push_back(Tombstone{std::string(name), std::string(record->id),
                                           std::string(record->updatedAt),
                                           std::string(deletedAtOf(record->data))});
        }
        // The list is rebuilt only when something was removed, so a collection without deletions
        // stays the same object.
        if (live.size() != ledger::items(collection).size())
            collection = ledger::makeCollection(std::move(live));
    });
    stored->deleted = makeTombstones(std::move(tombstones));
    // The check runs after deleted records are split out, so it sees only live transactions.
    stored->transactions = check(stored->transactions);
    return stored;
}

}  // namespace oxbel::records
