#pragma once
// What the store holds, as far as the owner knows, and the patch that brings it to a document.
//
// Invariants:
// - The snapshot is the rows and settings last written successfully (or read at load); it moves
//   only when the store confirms a write, so a failed save leaves it where it was and the next
//   patch carries every change since the last success.
// - A document's rows: one per live record with an id (its JSON text), one per tombstone (data
//   "{}"), keyed by collection and id; of two rows with one key the later counts, so a tombstone
//   replaces a live row. One setting per settings member, its value's JSON text.
// - A save costs what changed, not the size of the ledger: records are compared by identity with
//   the document last saved, so only objects an edit made are serialised and compared. The first
//   save after a load compares every key once; later saves walk only pointers.
// - Rows and settings the owner could not load (a collection it does not know, an unreadable
//   record or setting, a record without an id) are never in the snapshot, so no patch deletes
//   them: data written by another version survives this one.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/record_store.hpp"

namespace oxbel::owner {

std::string rowKey(std::string_view collection, std::string_view id);

class Snapshot {
public:
    // One row of the store, as the snapshot remembers it.
    struct SavedRow {
        // The live record written under this key, compared by identity; null for a tombstone and
        // for a record read at load under another key.
        std::shared_ptr<const void> record;
        bool tombstone = false;
        std::string updatedAt;  // of a tombstone
        std::string deletedAt;  // of a tombstone
        // How many records and tombstones of the saved document carry this key (more than one only
        // in a document holding duplicate ids).
        std::uint32_t liveCount = 0;
        std::uint32_t tombstoneCount = 0;
    };
    struct SavedSetting {
        json::Value value;  // compared by identity first
        std::string text;
    };
    using Rows = std::unordered_map<std::string, SavedRow>;
    using Settings = std::map<std::string, SavedSetting, std::less<>>;

    // A patch and what the snapshot becomes once the store has taken it.
    struct Plan {
        ports::Patch patch;
        ledger::LedgerPtr document;
        bool wholeDocument = false;  // `rows` replaces the snapshot's rows
        Rows rows;                   // whole document: every key; otherwise the keys touched
        std::vector<std::string> rowsGone;
        Settings settings;  // always the whole settings
    };

    // Rows read at load; `record` is the object built from a live row (null when none was kept).
    void reserveRows(std::size_t rows) { rows_.reserve(rows); }
    void rememberStoredRow(std::string key, SavedRow row);
    void rememberStoredSetting(std::string key, json::Value value, std::string text);
    // The document the remembered rows are exactly the rows of (every record under its own key),
    // so the first save compares by identity like any other; without it the first save compares
    // every key.
    void adoptStoredDocument(ledger::LedgerPtr document) { saved_ = std::move(document); }

    Plan plan(const ledger::LedgerPtr& next) const;
    // The store took `plan.patch`.
    void advance(Plan plan);

    // The document last saved; null before the first successful save.
    const ledger::LedgerPtr& savedDocument() const { return saved_; }

private:
    void planWholeDocument(const ledger::LedgerData& next, Plan& plan) const;
    void planChanges(const ledger::LedgerData& next, Plan& plan) const;
    void planSettings(const json::Value& next, Plan& plan) const;

    ledger::LedgerPtr saved_;
    Rows rows_;
    Settings settings_;
};

}  // namespace oxbel::owner
