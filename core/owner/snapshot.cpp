#include "core/owner/snapshot.hpp"

#include <optional>

#include "core/records/collections.hpp"
#include "core/records/identity_diff.hpp"
#include "core/records/tombstones.hpp"

namespace oxbel::owner {

using ledger::LedgerData;
using ledger::Tombstone;

std::string rowKey(std::string_view collection, std::string_view id) {
    std::string key;
    key.reserve(collection.size() + 1 + id.size());
    key.append(collection).append(1, ' ').append(id);
    return key;
}

namespace {

// A live record of any collection, seen through what a row needs.
struct LiveRecord {
    std::shared_ptr<const void> identity;
    const json::Value* data = nullptr;
};

template <typename T>
LiveRecord liveRecord(const std::shared_ptr<const T>& record) {
    return LiveRecord{record, &record->data};
}

ports::RecordRow liveRow(std::string_view collection, std::string_view id, const LiveRecord& live) {
    const json::Value& updatedAt = (*live.data)["updatedAt"];
    return ports::RecordRow{std::string(collection), std::string(id), json::stringify(*live.data),
                            updatedAt.isString() ? std::optional(updatedAt.asString()) : std::nullopt,
                            std::nullopt};
}

ports::RecordRow tombstoneRow(const Tombstone& tombstone) {
    return ports::RecordRow{
        tombstone.collection, tombstone.id, "{}",
        tombstone.updatedAt.empty() ? std::nullopt : std::optional(tombstone.updatedAt),
        tombstone.deletedAt};
}

// The row a key ends up with in a document: its last tombstone, else its last live record.
struct Effective {
    std::string_view collection;
    std::string_view id;
    LiveRecord live;
    std::optional<Tombstone> tombstone;
};

using SavedRow = Snapshot::SavedRow;

bool unchanged(const SavedRow* saved, const Effective& now) {
    if (!saved) return false;
    if (now.tombstone)
        return saved->tombstone && saved->updatedAt == now.tombstone->updatedAt &&
               saved->deletedAt == now.tombstone->deletedAt;
    return !saved->tombstone && saved->record && saved->record == now.live.identity;
}

SavedRow savedRowOf(const Effective& now, std::uint32_t liveCount, std::uint32_t tombstoneCount) {
    SavedRow row;
    row.liveCount = liveCount;
    row.tombstoneCount = tombstoneCount;
    if (now.tombstone) {
        row.tombstone = true;
        row.updatedAt = now.tombstone->updatedAt;
        row.deletedAt = now.tombstone->deletedAt;
    } else {
        row.record = now.live.identity;
    }
    return row;
}

ports::RecordRow rowOf(const Effective& now) {
    return now.tombstone ? tombstoneRow(*now.tombstone) : liveRow(now.collection, now.id, now.live);
}

std::vector<Tombstone> normalisedTombstones(const std::vector<Tombstone>& list) {
    std::vector<Tombstone> normal;
    normal.reserve(list.size());
    for (const Tombstone& t : list)
        if (auto n = records::normaliseTombstone(t)) normal.push_back(std::move(*n));
    return normal;
}

bool sameTombstone(const Tombstone& a, const Tombstone& b) {
    return a.collection == b.collection && a.id == b.id && a.updatedAt == b.updatedAt &&
           a.deletedAt == b.deletedAt;
}

}  // namespace

void Snapshot::rememberStoredRow(std::string key, SavedRow row) {
    rows_.insert_or_assign(std::move(key), std::move(row));
}

void Snapshot::rememberStoredSetting(std::string key, json::Value value, std::string text) {
    settings_.insert_or_assign(std::move(key), SavedSetting{std::move(value), std::move(text)});
}

Snapshot::Plan Snapshot::plan(const ledger::LedgerPtr& next) const {
    Plan plan;
    plan.document = next;
    if (saved_)
        planChanges(*next, plan);
    else
        planWholeDocument(*next, plan);
    planSettings(next->settings, plan);
    return plan;
}

void Snapshot::planWholeDocument(const LedgerData& next, Plan& plan) const {
    plan.wholeDocument = true;
    std::vector<std::string> order;
    std::unordered_map<std::string, std::pair<Effective, std::pair<std::uint32_t, std::uint32_t>>>
        effective;
    auto note = [&](std::string key, Effective now, bool isTombstone) {
        auto [it, fresh] = effective.try_emplace(key);
        if (fresh) order.push_back(std::move(key));
        auto& [current, counts] = it->second;
        (isTombstone ? counts.second : counts.first) += 1;
        if (isTombstone || !current.tombstone) current = std::move(now);
    };
    records::forEachCollection(next, [&](std::string_view name, const auto& collection) {
        for (const auto& record : ledger::items(collection)) {
            if (record->id.empty()) continue;
            note(rowKey(name, record->id), Effective{name, record->id, liveRecord(record), {}}, false);
        }
    });
    std::vector<Tombstone> tombstones = normalisedTombstones(records::tombstonesOf(next));
    for (const Tombstone& t : tombstones)
        note(rowKey(t.collection, t.id), Effective{t.collection, t.id, {}, t}, true);

    for (const std::string& key : order) {
        const auto& [now, counts] = effective.at(key);
        auto saved = rows_.find(key);
        if (!unchanged(saved == rows_.end() ? nullptr : &saved->second, now))
            plan.patch.upserts.push_back(rowOf(now));
        plan.rows.emplace(key, savedRowOf(now, counts.first, counts.second));
    }
    for (const auto& [key, row] : rows_) {
        if (effective.contains(key)) continue;
        auto space = key.find(' ');
        plan.patch.deletes.push_back({key.substr(0, space), key.substr(space + 1)});
    }
}

void Snapshot::planChanges(const LedgerData& next, Plan& plan) const {
    // Keys an edit touched, with how their counts moved and the last new entry seen for each.
    struct Touch {
        std::string_view collection;
        std::string_view id;
        int liveDelta = 0;
        int tombstoneDelta = 0;
        std::uint32_t liveAdded = 0;
        std::uint32_t tombstonesAdded = 0;
        LiveRecord lastLive;
        const Tombstone* lastTombstone = nullptr;
    };
    std::vector<std::string> order;
    std::unordered_map<std::string, Touch> touched;
    auto touch = [&](std::string_view collection, std::string_view id) -> Touch& {
        std::string key = rowKey(collection, id);
        auto [it, fresh] = touched.try_emplace(key);
        if (fresh) {
            order.push_back(std::move(key));
            it->second.collection = collection;
            it->second.id = id;
        }
        return it->second;
    };

    records::forEachCollectionPair(next, *saved_, [&](std::string_view name, const auto& now,
                                                      const auto& before) {
        if (now == before) return;
        const auto& after = ledger::items(now);
        const auto& previous = ledger::items(before);
        records::forEachChange(
            previous, after,
            [&](std::size_t i) {
                if (!previous[i]->id.empty()) touch(name, previous[i]->id).liveDelta -= 1;
            },
            [&](std::size_t j) {
                if (after[j]->id.empty()) return;
                Touch& t = touch(name, after[j]->id);
                t.liveDelta += 1;
                t.liveAdded += 1;
                t.lastLive = liveRecord(after[j]);
            });
    });

    // Tombstone lists are short and compared by value.
    std::vector<Tombstone> previousTombstones;
    std::vector<Tombstone> tombstones;
    if (next.deleted != saved_->deleted) {
        previousTombstones = normalisedTombstones(records::tombstonesOf(*saved_));
        tombstones = normalisedTombstones(records::tombstonesOf(next));
        records::forEachChange(
            previousTombstones, tombstones,
            [&](std::size_t i) {
                touch(previousTombstones[i].collection, previousTombstones[i].id).tombstoneDelta -= 1;
            },
            [&](std::size_t j) {
                Touch& t = touch(tombstones[j].collection, tombstones[j].id);
                t.tombstoneDelta += 1;
                t.tombstonesAdded += 1;
                t.lastTombstone = &tombstones[j];
            },
            sameTombstone);
    }

    for (const std::string& key : order) {
        const Touch& t = touched.at(key);
        auto found = rows_.find(key);
        const SavedRow* saved = found == rows_.end() ? nullptr : &found->second;
        auto liveCount = static_cast<std::uint32_t>((saved ? saved->liveCount : 0) + t.liveDelta);
        auto tombstoneCount =
            static_cast<std::uint32_t>((saved ? saved->tombstoneCount : 0) + t.tombstoneDelta);

        Effective now{t.collection, t.id, {}, {}};
        if (tombstoneCount > 0) {
            // Duplicates outside the edited stretch are found by a walk; they are rare.
            if (tombstoneCount == t.tombstonesAdded) {
                now.tombstone = *t.lastTombstone;
            } else {
                if (tombstones.empty()) tombstones = normalisedTombstones(records::tombstonesOf(next));
                for (auto it = tombstones.rbegin(); it != tombstones.rend(); ++it)
                    if (it->collection == t.collection && it->id == t.id) {
                        now.tombstone = *it;
                        break;
                    }
            }
        } else if (liveCount > 0) {
            if (liveCount == t.liveAdded) {
                now.live = t.lastLive;
            } else {
                records::forEachCollection(next, [&](std::string_view name, const auto& collection) {
                    if (name != t.collection) return;
                    const auto& list = ledger::items(collection);
                    for (auto it = list.rbegin(); it != list.rend(); ++it)
                        if ((*it)->id == t.id) {
                            now.live = liveRecord(*it);
                            break;
                        }
                });
            }
        } else {
            if (saved) {
                plan.patch.deletes.push_back({std::string(t.collection), std::string(t.id)});
                plan.rowsGone.push_back(key);
            }
            continue;
        }
        if (!unchanged(saved, now)) plan.patch.upserts.push_back(rowOf(now));
        plan.rows.emplace(key, savedRowOf(now, liveCount, tombstoneCount));
    }
}

void Snapshot::planSettings(const json::Value& next, Plan& plan) const {
    for (const auto& [key, value] : next.asObject()) {
        if (next.find(key) != &value) continue;  // of duplicate members the last counts
        auto saved = settings_.find(key);
        if (saved != settings_.end() && saved->second.value.sameObject(value)) {
            plan.settings.emplace(key, saved->second);
            continue;
        }
        std::string text = json::stringify(value);
        if (saved == settings_.end() || saved->second.text != text)
            plan.patch.settings.emplace_back(key, text);
        plan.settings.emplace(key, SavedSetting{value, std::move(text)});
    }
    for (const auto& [key, saved] : settings_)
        if (!plan.settings.contains(key)) plan.patch.settingsRemoved.push_back(key);
}

void Snapshot::advance(Plan plan) {
    if (plan.wholeDocument) {
        rows_ = std::move(plan.rows);
    } else {
        for (auto& [key, row] : plan.rows) rows_.insert_or_assign(key, std::move(row));
        for (const std::string& key : plan.rowsGone) rows_.erase(key);
    }
    settings_ = std::move(plan.settings);
    saved_ = std::move(plan.document);
}

}  // namespace oxbel::owner
