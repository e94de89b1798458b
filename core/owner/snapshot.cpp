/*
 * Remembers what the store last confirmed: the saved document, each setting's value and text, and,
 * once built, per-hash counts of how often each collection/id key occurs. From that state it plans
 * the patch of rows and settings that turns the saved document into a next one. `plan` diffs only
 * collections that changed, gathers each touched key's entries in the saved and next stretches,
 * and decides per key whether its row is upserted, deleted or left alone. Settings are compared by
 * object identity first, then by JSON text. `advance` makes the plan's document, settings and
 * counts the new saved state, so each plan must come from the snapshot the previous advance left.
 * `adoptStored` sets the starting point together with stray keys, which the next plan rewrites
 * from the next document or deletes.
 */
#include "core/owner/snapshot.hpp"

#include <algorithm>
#include <functional>
#include <optional>

#include "core/records/collections.hpp"
#include "core/records/identity_diff.hpp"
#include "core/records/tombstones.hpp"

namespace oxbel::owner {

using ledger::LedgerData;
using ledger::Tombstone;

// The collection, a space, then the id: ("transactions", "t1") gives "transactions t1".
std::string rowKey(std::string_view collection, std::string_view id) {
    std::string key;
    key.reserve(collection.size() + 1 + id.size());
    key.append(collection).append(1, ' ').append(id);
    return key;
}

// The collection's hash is multiplied before the XOR, so swapping collection and id generally
// changes the result. Distinct keys may still share a hash, and counts are kept per hash.
std::uint64_t keyHash(std::string_view collection, std::string_view id) {
    std::hash<std::string_view> hash;
    return hash(collection) * 0x9E3779B97F4A7C15ULL ^ hash(id);
}

namespace {

// A live record of any collection, seen through what a row needs.
struct LiveRecord {
    // The record object's address: two documents holding the same object count as the same row
    // without their data being compared.
    const void* identity = nullptr;
    const json::Value* data = nullptr;
};

template <typename T>
LiveRecord liveRecord(const std::shared_ptr<const T>& record) {
    return LiveRecord{record.get(), &record->data};
}

// The row a key has in a document: its last tombstone, else its last live record, else none.
struct Effective {
    LiveRecord live;
    std::optional<Tombstone> tombstone;
    bool exists() const { return tombstone || live.identity; }
    // Tombstones are equal when their update and delete stamps match; live rows are equal only
    // when they are the very same record object, so a rebuilt record with equal data is written
    // again. A tombstone never equals a live row.
    bool sameRow(const Effective& other) const {
        if (tombstone || other.tombstone)
            return tombstone && other.tombstone && tombstone->updatedAt == other.tombstone->updatedAt &&
                   tombstone->deletedAt == other.tombstone->deletedAt;
        return live.identity == other.live.identity;
    }
};

// A tombstone row carries data "{}", its update stamp only when that stamp is non-empty, and its
// delete stamp. A live row carries the stringified record, its updatedAt only when that member is
// a string, and no delete stamp.
ports::RecordRow rowOf(std::string_view collection, std::string_view id, const Effective& row) {
    if (row.tombstone)
        return ports::RecordRow{row.tombstone->collection, row.tombstone->id, "{}",
                                row.tombstone->updatedAt.empty() ? std::nullopt
                                                                 : std::optional(row.tombstone->updatedAt),
                                row.tombstone->deletedAt};
    const json::Value& updatedAt = (*row.live.data)["updatedAt"];
    return ports::RecordRow{std::string(collection), std::string(id), json::stringify(*row.live.data),
                            updatedAt.isString() ? std::optional(std::string(updatedAt.asString())) : std::nullopt,
                            std::nullopt};
}

// Counts and plans both read tombstones through this, so both see only those normaliseTombstone
// accepts, in normalised form.
std::vector<Tombstone> normalisedTombstones(const LedgerData& doc) {
    std::vector<Tombstone> normal;
    for (const Tombstone& t : records::tombstonesOf(doc))
        if (auto n = records::normaliseTombstone(t)) normal.push_back(std::move(*n));
    return normal;
}

bool sameTombstone(const Tombstone& a, const Tombstone& b) {
    return a.collection == b.collection && a.id == b.id && a.updatedAt == b.updatedAt &&
           a.deletedAt == b.deletedAt;
}

// The row of a key found by walking the whole document: for keys held more than once.
Effective lookUp(const LedgerData& doc, const std::vector<Tombstone>& tombstones,
                 std::string_view collection, std::string_view id) {
    // Tombstones are searched from the end and win over any live record; only when none matches is
    // the last live record of that collection taken.
    Effective found;
    for (auto it = tombstones.rbegin(); it != tombstones.rend(); ++it)
        if (it->collection == collection && it->id == id) {
            found.tombstone = *it;
            return found;
        }
    records::forEachCollection(doc, [&](std::string_view name, const auto& collectionList) {
        if (name != collection) return;
        const auto& list = ledger::items(collectionList);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->id == id) {
                found.live = liveRecord(*it);
                return;
            }
    });
    return found;
}

void count(Snapshot::Counts& counts, std::uint64_t hash, int live, int tombstones) {
    Snapshot::Occurrences& o = counts[hash];
    o.live = static_cast<std::uint32_t>(static_cast<int>(o.live) + live);
    o.tombstones = static_cast<std::uint32_t>(static_cast<int>(o.tombstones) + tombstones);
}

}  // namespace

// Counts are dropped and rebuilt lazily from the new document; keysOnce_ is set so the first plan
// may take the short path in planRows.
void Snapshot::adoptStored(ledger::LedgerPtr document, std::vector<ports::RecordKey> strayKeys) {
    counts_.reset();
    keysOnce_ = true;
    saved_ = std::move(document);
    strayKeys_ = std::move(strayKeys);
}

// Built on first use and cached; advance keeps it current once it exists. Records with an empty id
// are skipped, as planRows skips them. Example: t1 held twice plus a tombstone of t2 gives
// hash(transactions, t1) → live 2 and hash(transactions, t2) → tombstones 1.
const Snapshot::Counts& Snapshot::counts() const {
    if (counts_) return *counts_;
    Counts& counts = counts_.emplace();
    counts.reserve(ledger::items(saved_->transactions).size() + 64);
    records::forEachCollection(*saved_, [&](std::string_view name, const auto& collection) {
        for (const auto& record : ledger::items(collection))
            if (!record->id.empty()) count(counts, keyHash(name, record->id), 1, 0);
    });
    for (const Tombstone& t : normalisedTombstones(*saved_)) count(counts, keyHash(t.collection, t.id), 0, 1);
    return counts;
}

// The value serves planSettings' identity test and the text its text comparison.
void Snapshot::rememberStoredSetting(std::string key, json::Value value, std::string text) {
    settings_.insert_or_assign(std::move(key), SavedSetting{std::move(value), std::move(text)});
}

Snapshot::Plan Snapshot::plan(const ledger::LedgerPtr& next) const {
    Plan plan;
    plan.document = next;
    planRows(*next, plan);
    planSettings(next->settings, plan);
    return plan;
}

void Snapshot::planRows(const LedgerData& next, Plan& plan) const {
    // The keys an edit touched, each with its entries in the saved and in the next stretch.
    struct Stretch {
        // A tombstone in the stretch makes the stretch's row a tombstone, as in lookUp; otherwise
        // the row is the last live record.
        std::uint32_t live = 0;
        std::uint32_t tombstones = 0;
        LiveRecord lastLive;
        const Tombstone* lastTombstone = nullptr;
        Effective row() const {
            Effective e;
            if (lastTombstone) e.tombstone = *lastTombstone;
            else e.live = lastLive;
            return e;
        }
    };
    // The hash is computed once and reused for every counts lookup of the key.
    struct Touch {
        std::string_view collection;
        std::string_view id;
        std::uint64_t hash;
        Stretch saved;
        Stretch next;
    };
    // The touched keys in the order first met, found again by their collection and id (views into
    // the records, which both documents keep alive): no key text is built for a row.
    struct KeyView {
        std::string_view collection;
        std::string_view id;
        bool operator==(const KeyView&) const = default;
    };
    struct KeyViewHash {
        std::size_t operator()(const KeyView& k) const { return keyHash(k.collection, k.id); }
    };
    std::vector<Touch> touched;
    std::unordered_map<KeyView, std::size_t, KeyViewHash> touchedAt;
    // At least the transactions added are touched: room for them at once, not rehash after rehash.
    const std::size_t added = ledger::items(next.transactions).size() > ledger::items(saved_->transactions).size()
                                  ? ledger::items(next.transactions).size() - ledger::items(saved_->transactions).size()
                                  : 0;
    touched.reserve(added);
    touchedAt.reserve(added);
    // Answers the key's Touch, appending one the first time the key is met; the reference is used
    // at once, before another key can grow the vector.
    auto touch = [&](std::string_view collection, std::string_view id) -> Touch& {
        auto [it, fresh] = touchedAt.try_emplace(KeyView{collection, id}, touched.size());
        if (fresh) touched.push_back(Touch{collection, id, keyHash(collection, id), {}, {}});
        return touched[it->second];
    };

    // Only collections whose list differs from the saved one are diffed, so an unchanged
    // collection touches no key.
    records::forEachCollectionPair(next, *saved_, [&](std::string_view name, const auto& now,
                                                      const auto& before) {
        if (now == before) return;
        const auto& after = ledger::items(now);
        const auto& previous = ledger::items(before);
        // The first callback gets each saved entry inside a changed stretch, the second each next
        // entry; records with an empty id are skipped, as counts() skips them.
        records::forEachChange(
            previous, after,
            [&](std::size_t i) {
                if (previous[i]->id.empty()) return;
                Stretch& s = touch(name, previous[i]->id).saved;
                ++s.live;
                s.lastLive = liveRecord(previous[i]);
            },
            [&](std::size_t j) {
                if (after[j]->id.empty()) return;
                Stretch& s = touch(name, after[j]->id).next;
                ++s.live;
                s.lastLive = liveRecord(after[j]);
            });
    });

    // Tombstone lists are short and compared by value.
    std::vector<Tombstone> savedTombstones;
    std::vector<Tombstone> nextTombstones;
    // Tombstones are read at most once because the stretches keep pointers into these two vectors.
    // The read happens only when tombstones differ, a stray key is looked up, or a key is walked.
    bool tombstonesRead = false;
    auto readTombstones = [&] {
        if (tombstonesRead) return;
        savedTombstones = normalisedTombstones(*saved_);
        nextTombstones = normalisedTombstones(next);
        tombstonesRead = true;
    };
    if (next.deleted != saved_->deleted) {
        readTombstones();
        // Matching by value through sameTombstone means an equal tombstone rebuilt in the next
        // document is not a change.
        records::forEachChange(
            savedTombstones, nextTombstones,
            [&](std::size_t i) {
                Stretch& s = touch(savedTombstones[i].collection, savedTombstones[i].id).saved;
                ++s.tombstones;
                s.lastTombstone = &savedTombstones[i];
            },
            [&](std::size_t j) {
                Stretch& s = touch(nextTombstones[j].collection, nextTombstones[j].id).next;
                ++s.tombstones;
                s.lastTombstone = &nextTombstones[j];
            },
            sameTombstone);
    }

    // A key missing from next is deleted only when the saved row existed. A key present in next is
    // upserted when it is new, or when its stamps or record object differ. Example: saved live t1
    // and next tombstone of t1 give an upsert of a tombstone row, not a delete.
    auto planRow = [&](const Effective& savedRow, const Effective& nextRow, const Touch& t) {
        if (!nextRow.exists()) {
            if (savedRow.exists())
                plan.patch.deletes.push_back({std::string(t.collection), std::string(t.id)});
        } else if (!savedRow.exists() || !savedRow.sameRow(nextRow)) {
            plan.patch.upserts.push_back(rowOf(t.collection, t.id, nextRow));
        }
    };
    // Each stray key the edit did not touch is written from the next document's effective row, or
    // deleted when next has none.
    auto planStrays = [&] {
        for (const auto& stray : strayKeys_) {
            if (touchedAt.contains(KeyView{stray.collection, stray.id})) continue;
            readTombstones();
            Effective nextRow = lookUp(next, nextTombstones, stray.collection, stray.id);
            if (nextRow.exists())
                plan.patch.upserts.push_back(rowOf(stray.collection, stray.id, nextRow));
            else
                plan.patch.deletes.push_back(stray);
        }
    };

    // A saved document that holds each key once holds a key of the saved stretch nowhere else,
    // and the untouched entries are the same in both: the stretches hold every occurrence.
    const bool stretchesHoldAll =
        !counts_ && keysOnce_ && std::all_of(touched.begin(), touched.end(), [](const Touch& t) {
            return t.saved.live + t.saved.tombstones > 0;
        });
    // The short path runs only while counts are unbuilt, because it leaves plan.counts empty and
    // built counts would fall behind. A key with nothing in its saved stretch may still occur
    // among untouched saved entries, so any such key, as with every added transaction, sends the
    // plan to the counting path.
    if (stretchesHoldAll) {
        plan.keysOnce = true;
        for (const Touch& t : touched) {
            // The next document holds each key once only if no touched key occurs twice in its
            // next stretch; later plans may take the short path only then.
            plan.keysOnce = plan.keysOnce && t.next.live + t.next.tombstones <= 1;
            planRow(t.saved.row(), t.next.row(), t);
        }
        planStrays();
        return;
    }

    // How often each touched hash occurs once the edit is in.
    Counts after;
    // Keys that share a hash add into one entry. Example: t1 held once (live 1), saved stretch
    // live 1, next stretch live 0 gives after live 0, which advance erases. The unsigned
    // differences wrap, but each sum comes out exact.
    after.reserve(touched.size());
    for (const Touch& t : touched) {
        auto [it, fresh] = after.try_emplace(t.hash);
        if (fresh) {
            auto held = counts().find(t.hash);
            if (held != counts().end()) it->second = held->second;
        }
        it->second.live += t.next.live - t.saved.live;
        it->second.tombstones += t.next.tombstones - t.saved.tombstones;
    }
    // A hash shared with another present key makes the occurrences exceed the stretch, so that key
    // is walked rather than read from its stretch.
    auto rowIn = [&](const LedgerData& doc, const std::vector<Tombstone>& tombstones,
                     const Occurrences& occurrences, const Stretch& stretch, const Touch& t) {
        // Every occurrence in the stretch: its last entry is the row. Otherwise walk.
        if (occurrences.live == stretch.live && occurrences.tombstones == stretch.tombstones)
            return stretch.row();
        readTombstones();
        return lookUp(doc, tombstones, t.collection, t.id);
    };

    for (const Touch& t : touched) {
        auto held = counts().find(t.hash);
        // A key absent from the counts had no saved occurrence.
        Occurrences before = held == counts().end() ? Occurrences{} : held->second;
        Effective savedRow = rowIn(*saved_, savedTombstones, before, t.saved, t);
        planRow(savedRow, rowIn(next, nextTombstones, after.at(t.hash), t.next, t), t);
    }
    planStrays();
    // Only the touched hashes' new counts travel in the plan; advance merges them into the cached
    // counts.
    plan.counts.assign(after.begin(), after.end());
}

// A member whose value is the very object saved reuses the saved entry without being stringified.
// Any other member is stringified and patched only when its text is new or differs, so a rebuilt
// but equal value writes nothing. Every member enters plan.settings, and each saved key missing
// from it is removed. Example: saved {a:1}, next {a:1 rebuilt, b:2} patches b only; next {}
// removes a.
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

// keysOnce_ takes the plan's flag, which only the short path in planRows sets true.
void Snapshot::advance(Plan plan) {
    // Counts not made yet will be made from the document saved by then.
    if (counts_) {
        counts_->reserve(counts_->size() + plan.counts.size());
        for (const auto& [hash, occurrences] : plan.counts) {
            // A hash with no live or tombstone occurrence left is erased, so the map holds only
            // keys that still occur.
            if (occurrences.live == 0 && occurrences.tombstones == 0)
                counts_->erase(hash);
            else
                (*counts_)[hash] = occurrences;
        }
    }
    keysOnce_ = plan.keysOnce;
    settings_ = std::move(plan.settings);
    saved_ = std::move(plan.document);
    // The plan being advanced already wrote or deleted every stray key, so none is carried into
    // the next plan.
    strayKeys_.clear();
}

}  // namespace oxbel::owner
