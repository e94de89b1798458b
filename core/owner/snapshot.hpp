#pragma once
// What the store holds, as far as the owner knows, and the patch that brings it to a document.
//
// Invariants:
// - The snapshot is the document last written successfully (or read at load); it moves only when
//   the store confirms a write, so a failed save leaves it where it was and the next patch carries
//   every change since the last success.
// - A document's rows: one per live record with an id (its JSON text), one per tombstone (data
//   "{}"), keyed by collection and id; of two rows with one key the later counts, so a tombstone
//   replaces a live row. One setting per settings member, its value's JSON text.
// - A save costs what changed, not the size of the ledger: the next document is compared with the
//   saved one by identity, so only the objects an edit made are serialised. Per key the snapshot
//   keeps only how often the saved document holds it (by a 64-bit hash of the key), which tells
//   whether an edited stretch holds every occurrence of a key; when it does not (duplicate ids, or
//   a hash shared by two keys) the key is looked up by a walk, so the patch is always exact.
//   The counts are made at the first plan that needs them, not at load: a command that only reads
//   never saves. None needs them while the saved document holds each key once (as a store does,
//   one row per key) and an edit touches only keys of its saved stretch: each such key occurs
//   nowhere else, so an edit of one row in a million costs no count of the million.
// - Rows and settings the owner could not load (a collection it does not know, an unreadable
//   record or setting, a record without an id) are never in the snapshot, so no patch deletes
//   them: data written by another version survives this one.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/row_store.hpp"

namespace oxbel::owner {

std::string rowKey(std::string_view collection, std::string_view id);

class Snapshot {
public:
    struct Occurrences {
        std::uint32_t live = 0;
        std::uint32_t tombstones = 0;
    };
    using Counts = std::unordered_map<std::uint64_t, Occurrences>;
    struct SavedSetting {
        json::Value value;  // compared by identity first
        std::string text;
    };
    using Settings = std::map<std::string, SavedSetting, std::less<>>;

    // A patch and what the snapshot becomes once the store has taken it.
    struct Plan {
        ports::Patch patch;
        ledger::LedgerPtr document;
        std::vector<std::pair<std::uint64_t, Occurrences>> counts;  // of the keys touched
        Settings settings;                                         // always the whole settings
        bool keysOnce = false;  // the document holds each key once, as far as the plan knows
    };

    // At load: `document` is what the stored rows hold (each record under its own key, each key
    // once); `strayKeys` are stored rows whose record carries another id, which the first save
    // moves under the record's own key.
    void adoptStored(ledger::LedgerPtr document, std::vector<ports::RecordKey> strayKeys);
    void rememberStoredSetting(std::string key, json::Value value, std::string text);

    Plan plan(const ledger::LedgerPtr& next) const;
    // The store took `plan.patch`.
    void advance(Plan plan);

    // The document last saved; an empty one before anything was read or saved.
    const ledger::LedgerPtr& savedDocument() const { return saved_; }

private:
    void planRows(const ledger::LedgerData& next, Plan& plan) const;
    void planSettings(const json::Value& next, Plan& plan) const;
    // How often the saved document holds each key, counted when first asked for.
    const Counts& counts() const;

    ledger::LedgerPtr saved_ = std::make_shared<const ledger::LedgerData>();
    mutable std::optional<Counts> counts_;
    // The saved document holds each key at most once (live and tombstones together); an empty
    // one does.
    bool keysOnce_ = true;
    std::vector<ports::RecordKey> strayKeys_;
    Settings settings_;
};

// The hash a key is counted under.
std::uint64_t keyHash(std::string_view collection, std::string_view id);

}  // namespace oxbel::owner
