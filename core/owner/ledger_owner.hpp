#pragma once
// The ledger owner: the one holder of the document. It loads the ledger once, applies every
// change, stamps it, saves it, keeps the undo history and writes the daily backup.
//
// Invariants:
// - Nothing is saved before the ledger has loaded, and nothing ever after a failed load: a store
//   that cannot be read is left exactly as it is (`loadError` says why).
// - Loading removes the guided tour's example rows before any other step reads the document, and
//   both backups are written from `outgoingDocument` (outgoing.hpp), which leaves them out.
// - Every change made through `setState` passes the transfer-pair check and change stamping; undo,
//   redo, a cloud merge and clearing the device set the document directly, as each describes.
// - Saves run one at a time, synchronously, on the owner's thread (commands run one at a time):
//   each patch is computed against the snapshot the previous save left, and the snapshot moves
//   only when the store confirms, so a failed save is carried by the next one. When the store's
//   file was removed or replaced meanwhile, the next patch holds the whole ledger, never only
//   the changes since the last save.
// - Every undo entry names its step; the entry redo keeps for it carries the same name.
// - The undo history holds lists of the same record objects the document holds: thirty entries
//   copy no record.
// - Not thread-safe: one caller at a time.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/owner/snapshot.hpp"
#include "core/ports/clock.hpp"
#include "core/ports/device_files.hpp"
#include "core/ports/device_preferences.hpp"
#include "core/ports/notices.hpp"
#include "core/ports/random_source.hpp"
#include "core/ports/row_store.hpp"
#include "core/records/merge.hpp"

namespace oxbel::owner {

// What a command that needs the document answers before the first load finished.
inline constexpr std::string_view kNotLoadedYet = "The ledger has not loaded yet.";
inline constexpr std::string_view kSaveFailed = "Could not save to the local database. Export a backup now.";
inline constexpr std::string_view kBackupKeepsFailing =
    "Daily backup keeps failing. Check disk space and folder permissions.";
inline constexpr std::string_view kBackupAndStorageFailing =
    "Backup failing and storage full. Export a backup now.";
inline constexpr std::string_view kLastBackupKey = "oxbel_last_backup";
inline constexpr std::string_view kBackupFailsKey = "oxbel_backup_fails";
inline constexpr std::size_t kUndoDepth = 30;

// The stored count of daily backups failed in a row: missing or unreadable counts as 0.
int readBackupFailures(const std::optional<std::string>& stored);

// The host's services the owner works through.
struct OwnerPorts {
    ports::RowStore& store;
    ports::DevicePreferences& preferences;
    ports::DeviceFiles& files;
    ports::Clock& clock;
    ports::RandomSource& random;
    ports::Notices& notices;
};

// What a cloud merge did (the counts per collection and whether this copy owes a push), and the
// receipt references the incoming copy orphaned (deleted rows, replaced receipts), for the
// receipt sweep to collect.
struct CloudSyncOutcome {
    std::array<records::MergeCounts, 6> counts;
    bool owesPush = false;
    std::vector<std::string> orphanedReceipts;
};

// Receipt names that must keep their files (the document and the undo history still refer to
// them), and the ids of transactions deleted less than seven days ago.
struct ReceiptGuard {
    std::set<std::string> names;
    std::set<std::string> recentlyDeleted;
};

class LedgerOwner {
public:
    using Update = std::function<ledger::LedgerPtr(const ledger::LedgerPtr&)>;

    explicit LedgerOwner(OwnerPorts ports);

    // Loads once; a second call does nothing.
    void load();
    bool hydrated() const { return hydrated_; }
    const std::optional<std::string>& loadError() const { return loadError_; }
    // The current document; null until hydrated.
    const ledger::LedgerPtr& state() const { return state_; }

    // Applies a change; ignored until hydrated. Answers whether the document changed.
    bool setState(const Update& update);

    // Remembers the transactions (and, when given, the settings members named in `settings` with
    // their values, the accounts and the loans) to go back to, before the change named `step` (see
    // undo_steps.hpp).
    void pushUndo(std::string step, ledger::Collection<ledger::Transaction> transactions,
                  std::optional<json::Value> settings = std::nullopt,
                  std::optional<ledger::Collection<ledger::Account>> accounts = std::nullopt,
                  std::optional<ledger::Collection<ledger::Record>> loans = std::nullopt);
    // Each answers the name of the step it took back or did again; nothing when there was none.
    std::optional<std::string> undo();
    std::optional<std::string> redo();
    void clearUndo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    // Merges a document a sync pass returned (merge form) into the current one.
    CloudSyncOutcome applyCloudSync(const records::MergeForm& incoming);
    // Replaces members of the document, saves, and removes the device's receipt images and
    // backups; answers whether the removal succeeded.
    bool clearDeviceData(const Update& update);
    // Applies a deletion the user confirmed, which cannot be undone: the change is saved first;
    // only once the store holds it is the undo history cleared and are the receipt images that no
    // row refers to any more removed. A crash in between leaves files no row points at, never a
    // row pointing at a removed file. Answers false when the save failed (then nothing else is
    // done: the store's rows may still refer to every image).
    bool applyDeletion(const Update& update);
    ReceiptGuard receiptGuard();
    // Saves a picked image (a JPEG data URL) under a new name for the transaction; the reference.
    Result<std::string> storeReceipt(std::string_view transactionId, std::string_view dataUrl);
    // Keeps a copy fetched from the cloud under its own name (a valid receipt name).
    Result<std::string> keepReceipt(std::string_view name, std::string_view dataUrl) {
        return ports_.files.saveReceipt(name, dataUrl);
    }
    // The device's image of a valid receipt name as a data URL; fails when it is not here.
    Result<std::string> readReceipt(std::string_view name) { return ports_.files.readReceipt(name); }
    bool hasReceipt(std::string_view name) { return ports_.files.hasReceipt(name); }

    // The whole document as JSON text indented by two spaces (the full backup "oxbel.json").
    std::string exportJSON() const;
    // Restores a backup file's text over the ledger; the toast text when it is refused.
    std::optional<std::string> importJSON(std::string_view text);

    // The transactions of the last successful save and how many saves succeeded (the receipt
    // sweep runs from them).
    const ledger::Collection<ledger::Transaction>& lastSavedTransactions() const {
        return lastSavedTransactions_;
    }
    std::uint64_t successfulSaves() const { return successfulSaves_; }

private:
    struct UndoEntry {
        std::string step;
        ledger::Collection<ledger::Transaction> transactions;
        std::optional<json::Value> settings;
        std::optional<ledger::Collection<ledger::Account>> accounts;
        std::optional<ledger::Collection<ledger::Record>> loans;
    };

    void loadFromStore();
    ledger::LedgerPtr prepareLoaded(ledger::LedgerPtr document);
    void replace(ledger::LedgerPtr next);
    void save();
    // Deletes the files of the orphan list that nothing can bring back (receipts/orphans.hpp):
    // after each successful save and whenever the undo history is cleared.
    void sweepReceipts();
    void dailyBackup(bool saveFailed);
    UndoEntry currentEntryLike(const UndoEntry& entry) const;
    // Pops the newest entry of `from`, keeps the present for the way back on `to`, restores it.
    std::optional<std::string> stepBetween(std::deque<UndoEntry>& from, std::deque<UndoEntry>& to);
    void restore(const UndoEntry& entry);
    std::string now();

    OwnerPorts ports_;
    bool loadStarted_ = false;
    bool hydrated_ = false;
    std::optional<std::string> loadError_;
    ledger::LedgerPtr state_;
    Snapshot snapshot_;
    std::deque<UndoEntry> undo_;
    std::deque<UndoEntry> redo_;
    ledger::Collection<ledger::Transaction> lastSavedTransactions_;
    // The last transactions that passed the pair check (at load or through setState): a change
    // made from them needs only the pairs it touched judged.
    ledger::Collection<ledger::Transaction> pairsChecked_;
    std::uint64_t successfulSaves_ = 0;
};

}  // namespace oxbel::owner
