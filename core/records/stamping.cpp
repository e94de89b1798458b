/*
 * Stamps the records and settings an edit changed with the time of the change, comparing the
 * previous and next documents by object identity. stampChanges walks the collections in pairs.
 * stampCollection uses forEachChange to find the positions that may differ and remembers the
 * previous records removed there. For each new entry it then decides whether it needs a fresh id,
 * a new `updatedAt`, or nothing. The shared Stamp records whether anything was stamped, so an edit
 * that needs no stamp returns `next` itself.
 */
#include "core/records/stamping.hpp"

#include <optional>
#include <string>
#include <unordered_map>

#include "core/ledger/ids.hpp"
#include "core/records/collections.hpp"
#include "core/records/identity_diff.hpp"

namespace oxbel::records {

using ledger::LedgerData;
using ledger::LedgerPtr;

namespace {

// The previous list's records by id, built only for the ids an edit touched; the whole list is
// indexed only when a new record's fate depends on an id outside the edited stretch.
template <typename Ptr>
class PreviousRecords {
public:
    explicit PreviousRecords(const std::vector<Ptr>& list) : list_(list) {}

    // A later removal with the same id overwrites the earlier entry.
    void noteRemoved(const Ptr& record) { touched_.insert_or_assign(record->id, record.get()); }

    // The previous record with `id`, looked for among the touched ones first.
    const void* find(std::string_view id, bool lookEverywhere) {
        if (auto it = touched_.find(id); it != touched_.end()) return it->second;
        if (!lookEverywhere) return nullptr;
        // The full index is built only once, on the first lookup that needs it.
        if (!all_) {
            all_.emplace();
            for (const Ptr& record : list_) all_->insert_or_assign(record->id, record.get());
        }
        auto it = all_->find(id);
        return it == all_->end() ? nullptr : it->second;
    }

private:
    const std::vector<Ptr>& list_;
    std::unordered_map<std::string_view, const void*> touched_;
    std::optional<std::unordered_map<std::string_view, const void*>> all_;
};

struct Stamp {
    std::string now;
    ports::RandomSource& random;
    bool stamped = false;
};

template <typename T>
ledger::Collection<T> stampCollection(const ledger::Collection<T>& previous,
                                      const ledger::Collection<T>& next, Stamp& stamp) {
    using Ptr = std::shared_ptr<const T>;
    // A null list or the very same list object needs no stamping.
    if (!next || previous == next) return next;
    const std::vector<Ptr>& before = ledger::items(previous);
    PreviousRecords<Ptr> previousRecords(before);
    std::vector<std::size_t> changed;
    forEachChange(
        before, *next, [&](std::size_t i) { previousRecords.noteRemoved(before[i]); },
        [&](std::size_t j) { changed.push_back(j); });

    std::vector<Ptr> stamped;
    for (std::size_t j : changed) {
        const Ptr& record = (*next)[j];
        // Entries that are not JSON objects are left as they are.
        if (!record->data.isObject()) continue;
        Ptr result = record;
        if (record->id.empty()) {
            result = ledger::with(ledger::with(record, "id", ledger::newUuid(stamp.random)),
                                  "updatedAt", stamp.now);
        } else if (const void* old = previousRecords.find(record->id, !record->updatedAt.empty())) {
            if (old != record.get()) result = ledger::with(record, "updatedAt", stamp.now);
        } else if (record->updatedAt.empty()) {
            result = ledger::with(record, "updatedAt", stamp.now);
        }
        if (result == record) continue;
        // `next` is copied only on the first real change, so a list with no stamps is returned as
        // the same object.
        if (stamped.empty()) stamped = *next;
        stamped[j] = std::move(result);
    }
    if (stamped.empty()) return next;
    stamp.stamped = true;
    return ledger::makeCollection(std::move(stamped));
}

bool sameMember(const json::Value* a, const json::Value* b) {
    // Two missing members count as equal; a member on only one side is a change.
    if (!a || !b) return a == b;
    return a->sameObject(*b);
}

bool versionedSettingsDiffer(const json::Value& before, const json::Value& after) {
    if (before.sameObject(after)) return false;
    for (const auto& [key, value] : after.asObject())
        if (isVersionedSetting(key) && !sameMember(before.find(key), &value)) return true;
    // A versioned member that was removed in `after` is also a change.
    for (const auto& [key, value] : before.asObject())
        if (isVersionedSetting(key) && !after.find(key)) return true;
    return false;
}

}  // namespace

LedgerPtr stampChanges(const LedgerPtr& previous, const LedgerPtr& next, std::string_view now,
                       ports::RandomSource& random) {
    if (previous == next) return next;
    Stamp stamp{std::string(now), random};
    auto stamped = std::make_shared<LedgerData>(*next);
    // `*stamped` comes first, so `mine` is the next list being replaced and `old` is the previous
    // one.
    forEachCollectionPair(*stamped, *previous, [&](std::string_view, auto& mine, const auto& old) {
        mine = stampCollection(old, mine, stamp);
    });
    if (versionedSettingsDiffer(previous->settings, next->settings)) {
        stamped->settings = json::withMember(next->settings, kSettingsUpdatedAtKey, stamp.now);
        stamp.stamped = true;
    }
    // Returns `next` itself when nothing was stamped, which keeps identity checks further on
    // cheap.
    return stamp.stamped ? stamped : next;
}

}  // namespace oxbel::records
