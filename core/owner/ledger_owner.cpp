/*
 * LedgerOwner holds the ledger in memory, and every change to it passes through here. `load` reads
 * the store (or makes a new ledger), prepares it and marks the owner hydrated. Later changes go
 * through `setState`, which pair-checks, stamps and saves, or straight through `replace`, which
 * only saves. Each save writes the patch `Snapshot` plans, then runs the daily backup and, after a
 * good write, the receipt sweep. Undo and redo are deques of entries holding earlier collections,
 * and stepping swaps an entry for one built from the current state. Receipt files are kept while
 * the current state, the history or a recent tombstone refers to them.
 */
#include "core/owner/ledger_owner.hpp"

#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "core/ledger/defaults.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/example_rows.hpp"
#include "core/owner/outgoing.hpp"
#include "core/owner/restore.hpp"
#include "core/owner/stored_document.hpp"
#include "core/owner/upgrade.hpp"
#include "core/pairing/transfer_pairing.hpp"
#include "core/receipts/orphans.hpp"
#include "core/receipts/receipt_names.hpp"
#include "core/records/collections.hpp"
#include "core/records/stamping.hpp"
#include "core/records/tombstones.hpp"
#include "core/records/versions.hpp"

namespace oxbel::owner {

using ledger::LedgerData;
using ledger::LedgerPtr;

namespace {

constexpr std::string_view kLoadFailed = "Oxbel load failed: ";
// A connection's stored credentials sit under this prefix followed by the connection's id.
constexpr std::string_view kCredentialsPrefix = "oxbel_conn_creds_";
constexpr std::int64_t kRecentDeletionMs = 604800000;  // seven days

// Settings a stored ledger may hold as null that read as their defaults.
constexpr std::string_view kNullMeansDefault[] = {
    "goalRollovers",         "recurringDecisions", "investGoalPct",     "saveGoalPct",
    "portfolioCurrentValue", "savingsCurrentValue", "deletedCategories", "customCategories",
    "customProfiles",        "apiConnections"};

// Each listed key that is present and null is replaced with the value from the default settings.
// Keys that are absent are left alone.
json::Value withNullsDefaulted(json::Value settings) {
    json::Value defaults = ledger::defaultSettings();
    for (std::string_view key : kNullMeansDefault) {
        const json::Value* value = settings.find(key);
        if (value && value->isNull()) settings = json::withMember(settings, key, defaults[key]);
    }
    return settings;
}

// `doc` with its transactions through the pair check; `passed` is a list that passed it, from
// which `doc`'s was made, or none.
LedgerPtr withPairsChecked(const LedgerPtr& doc, const ledger::Collection<ledger::Transaction>& passed) {
    // With a list that already passed, pairCheckSince is given it along with the new list. Without
    // one, the whole list goes through pairCheck.
    auto checked = passed ? pairing::pairCheckSince(passed, doc->transactions) : pairing::pairCheck(doc->transactions);
    // When the check changes nothing, the same document is returned and no copy is made.
    if (checked == doc->transactions) return doc;
    auto next = std::make_shared<LedgerData>(*doc);
    next->transactions = std::move(checked);
    return next;
}

// Older ledgers hold a row's image whole in its `receipt`: each is stored as a file in turn and the
// stored rows take their references in one update; the first image that cannot be stored stops the
// run (the rest keep their images and are tried at the next start).
LedgerPtr withInlineReceiptsStored(const LedgerPtr& document, OwnerPorts& ports) {
    // Keys are views of ids owned by `document`, which outlives the map.
    std::unordered_map<std::string_view, std::string> stored;
    for (const auto& tx : ledger::items(document->transactions)) {
        if (!receipts::isInlineImage(tx->receipt)) continue;
        auto reference = ports.files.saveReceipt(receipts::newName(tx->id, ports.clock.nowMs(), ports.random), tx->receipt);
        // Stops at the first failure. Images stored before it still take their references below.
        if (!reference) break;
        stored.emplace(tx->id, *reference);
    }
    if (stored.empty()) return document;
    return ledger::withCollection(document, &LedgerData::transactions,
                                  ledger::mapped(document->transactions, [&](const ledger::TxPtr& tx) {
                                      auto it = stored.find(tx->id);
                                      // Rows without a new reference keep their original objects.
                                      return it == stored.end() ? tx : ledger::with(tx, "receipt", json::Value(it->second));
                                  }));
}

}  // namespace

int readBackupFailures(const std::optional<std::string>& stored) {
    int count = 0;
    // Missing or unreadable text leaves the count at 0. Leading digits such as "3x" read as 3.
    if (stored) std::from_chars(stored->data(), stored->data() + stored->size(), count);
    return count;
}

LedgerOwner::LedgerOwner(OwnerPorts ports) : ports_(ports) {}

std::string LedgerOwner::now() { return records::isoTime(ports_.clock.nowMs()); }

void LedgerOwner::load() {
    // The flag is set before any step can fail, so a failed load is not retried and its reason
    // stays in loadError_.
    if (loadStarted_) return;
    loadStarted_ = true;
    // isEmpty can fail, which ends the load. An empty store gets a new ledger instead of a read.
    auto empty = ports_.store.isEmpty();
    if (!empty) {
        ports_.notices.console(std::string(kLoadFailed) + empty.error());
        loadError_ = empty.error();
        return;
    }
    LedgerPtr document;
    if (*empty) {
        document = ledger::newLedger(ports_.clock.nowMs(), ports_.random);
    } else {
        StoredDocumentBuilder builder;
        if (Status read = ports_.store.read(builder); !read) {
            ports_.notices.console(std::string(kLoadFailed) + read.error());
            loadError_ = read.error();
            return;
        }
        StoredDocument built = std::move(builder).finish();
        for (const std::string& warning : built.warnings) ports_.notices.console(warning);
        // The snapshot records what the store already holds, so later saves plan patches against
        // it.
        snapshot_ = std::move(built.snapshot);
        document = prepareLoaded(std::move(built.document));
    }
    // Hydrated is set before replace and setState, which both rely on it. replace saves at once,
    // so the prepared document is written straight away.
    hydrated_ = true;
    replace(std::move(document));
    // Moving inline images out goes through setState, so the changed rows are pair-checked,
    // stamped and saved like any edit.
    setState([this](const LedgerPtr& loaded) { return withInlineReceiptsStored(loaded, ports_); });
}

LedgerPtr LedgerOwner::prepareLoaded(LedgerPtr document) {
    // A tour cut short left its example rows behind: they go before any other step sees them.
    document = ledger::withoutExampleRows(document);
    Upgraded upgraded = upgradeLedger(document, ports_.random);
    // Credentials of retired connections are removed. A failed removal is ignored.
    for (const std::string& id : upgraded.retiredConnections)
        (void)ports_.preferences.remove(std::string(kCredentialsPrefix) + id);
    LedgerPtr filled = ledger::withDefaults(upgraded.document, ports_.clock.nowMs(), ports_.random);
    json::Value settings = withNullsDefaulted(filled->settings);
    // A copy is made only when a null setting was actually replaced.
    if (!settings.sameObject(filled->settings)) {
        auto next = std::make_shared<LedgerData>(*filled);
        next->settings = std::move(settings);
        filled = next;
    }
    LedgerPtr checked = withPairsChecked(filled, nullptr);
    // This records the list that passed the check, so later setState calls can check from it
    // instead of from scratch.
    pairsChecked_ = checked->transactions;
    return checked;
}

bool LedgerOwner::setState(const Update& update) {
    if (!hydrated_) return false;
    LedgerPtr next = update(state_);
    // An update that returns null or the same document is no change: nothing is stamped or saved.
    if (!next || next == state_) return false;
    // The list that passed counts only while the current list is still that same list. After a
    // restore or sync has replaced it, the next check starts from scratch.
    const auto& passed = state_->transactions == pairsChecked_ ? pairsChecked_ : nullptr;
    // Stamping compares the old state with the checked result, so changes made by the pair check
    // are stamped too.
    next = records::stampChanges(state_, withPairsChecked(next, passed), now(), ports_.random);
    // Stamping sets only ids and times: the stamped list passes the check as well.
    pairsChecked_ = next->transactions;
    replace(std::move(next));
    return true;
}

void LedgerOwner::replace(LedgerPtr next) {
    // Every replacement is saved at once. replace itself neither checks pairs nor stamps.
    state_ = std::move(next);
    save();
}

void LedgerOwner::save() {
    // A file put in place of ours holds none of what was saved before: write all of it again.
    if (ports_.store.replacedSinceLastUse()) snapshot_ = Snapshot();
    // An empty patch writes nothing but still counts as a good save.
    Snapshot::Plan plan = snapshot_.plan(state_);
    bool saved = true;
    if (!plan.patch.empty()) {
        Status written = ports_.store.write(plan.patch);
        if (written) {
            // The snapshot moves on only after a good write, so a failed patch is planned again on
            // the next save.
            snapshot_.advance(std::move(plan));
        } else {
            saved = false;
            ports_.notices.toast(kSaveFailed);
            ports_.notices.console("Persist failed: " + written.error());
        }
    }
    if (saved) {
        // This is the list the sweep treats as the references the store holds.
        lastSavedTransactions_ = state_->transactions;
        ++successfulSaves_;
    }
    // The backup runs on every save, and again on a day it already ran when the write failed.
    dailyBackup(!saved);
    // The sweep runs only when the saved references match the current state.
    if (saved) sweepReceipts();
}

void LedgerOwner::sweepReceipts() {
    std::vector<std::string> orphans = receipts::readOrphans(ports_.preferences);
    if (orphans.empty()) return;
    std::set<std::string> restorable;
    for (const auto* history : {&undo_, &redo_})
        for (const UndoEntry& entry : *history) restorable.merge(receipts::referencedNames(entry.transactions));
    const receipts::SweepOutcome swept = receipts::sweepOrphans(
        {std::move(orphans), receipts::referencedNames(lastSavedTransactions_), std::move(restorable), canRedo()},
        {[this] { return ports_.files.flushStore(); },
         [this](const std::string& name) { return ports_.files.deleteReceipt(name); }});
    (void)receipts::writeOrphans(ports_.preferences, swept.remaining());
    if (!swept.failed.empty())
        ports_.notices.console(std::to_string(swept.failed.size()) +
                               " receipt file(s) could not be deleted yet; kept as pending and retried on the next sweep.");
}

Result<std::string> LedgerOwner::storeReceipt(std::string_view transactionId, std::string_view dataUrl) {
    // The name comes from the row's id, the clock and a random part. The file is stored now, and
    // the row refers to it only once a later update sets its receipt.
    const std::string name = receipts::newName(transactionId, ports_.clock.nowMs(), ports_.random);
    return ports_.files.saveReceipt(name, dataUrl);
}

void LedgerOwner::dailyBackup(bool saveFailed) {
    std::string today = ports_.clock.today();
    // The last backup day is read as today's text, so a backup runs once a day unless a save
    // failed.
    if (!saveFailed && ports_.preferences.get(kLastBackupKey) == today) return;
    std::string content = json::stringify(outgoingDocument(state_));
    auto written = ports_.files.saveBackup(content, today);
    bool preferencesFailed = false;
    if (written) {
        preferencesFailed = !ports_.preferences.set(kLastBackupKey, today);
        // The removal runs even when the set failed, and either failure raises the flag.
        preferencesFailed = !ports_.preferences.remove(kBackupFailsKey) || preferencesFailed;
    } else {
        ports_.notices.console("Daily backup failed: " + written.error());
        // Consecutive failures are counted in preferences. From the third one on, each failure
        // shows a toast.
        int fails = readBackupFailures(ports_.preferences.get(kBackupFailsKey)) + 1;
        preferencesFailed = !ports_.preferences.set(kBackupFailsKey, std::to_string(fails));
        if (fails >= 3) ports_.notices.toast(kBackupKeepsFailing);
    }
    // A second toast reports when recording the backup state in preferences also failed.
    if (preferencesFailed) ports_.notices.toast(kBackupAndStorageFailing);
}

void LedgerOwner::pushUndo(std::string step, ledger::Collection<ledger::Transaction> transactions,
                           std::optional<json::Value> settings,
                           std::optional<ledger::Collection<ledger::Account>> accounts,
                           std::optional<ledger::Collection<ledger::Record>> loans) {
    undo_.push_back(UndoEntry{std::move(step), std::move(transactions), std::move(settings), std::move(accounts),
                              std::move(loans)});
    // The oldest entry is dropped past kUndoDepth. Any new step empties redo.
    if (undo_.size() > kUndoDepth) undo_.pop_front();
    redo_.clear();
}

void LedgerOwner::clearUndo() {
    undo_.clear();
    redo_.clear();
    // Clearing history can leave receipt files unreferenced, so they are swept when loaded.
    if (hydrated_) sweepReceipts();
}

// The current entry holds the same parts as `entry`: transactions always, accounts and loans only
// when `entry` has them, and only the settings keys `entry` holds. Stepping back later then
// restores exactly those parts.
LedgerOwner::UndoEntry LedgerOwner::currentEntryLike(const UndoEntry& entry) const {
    UndoEntry current{entry.step, state_->transactions, std::nullopt,
                      entry.accounts ? std::optional(state_->accounts) : std::nullopt,
                      entry.loans ? std::optional(state_->loans) : std::nullopt};
    if (entry.settings) {
        json::Object values;
        for (const auto& [key, value] : entry.settings->asObject())
            values.emplace_back(key, state_->settings[key]);
        current.settings = json::Value(std::move(values));
    }
    return current;
}

std::optional<std::string> LedgerOwner::undo() { return stepBetween(undo_, redo_); }

std::optional<std::string> LedgerOwner::redo() { return stepBetween(redo_, undo_); }

std::optional<std::string> LedgerOwner::stepBetween(std::deque<UndoEntry>& from, std::deque<UndoEntry>& to) {
    if (!hydrated_ || from.empty()) return std::nullopt;
    // The entry is moved out and popped before restoring.
    UndoEntry entry = std::move(from.back());
    from.pop_back();
    // The current state goes to the other deque first, so the step can be reversed.
    to.push_back(currentEntryLike(entry));
    if (to.size() > kUndoDepth) to.pop_front();
    // The step's label is returned for the caller to show.
    restore(entry);
    return entry.step;
}

namespace {

// The records of `kept` back in place of `held`: records still held stay the same objects,
// others are stamped anew; ids that go gain a tombstone and ids that come back lose theirs.
template <typename T>
ledger::Collection<T> restoreCollection(const ledger::Collection<T>& held, const ledger::Collection<T>& kept,
                                        std::string_view collection, std::vector<ledger::Tombstone>& tombstones,
                                        const std::string& stamp) {
    // Records are matched by object identity. Unchanged objects keep their stamps, and others take
    // the new updatedAt.
    std::unordered_set<const T*> heldObjects;
    for (const auto& r : ledger::items(held)) heldObjects.insert(r.get());
    std::vector<std::shared_ptr<const T>> restored;
    std::unordered_set<std::string_view> restoredIds;
    for (const auto& r : ledger::items(kept)) {
        restored.push_back(heldObjects.contains(r.get()) ? r : ledger::with(r, "updatedAt", stamp));
        restoredIds.insert(r->id);
    }
    std::vector<ledger::Tombstone> rest;
    std::unordered_set<std::string_view> tombstoned;
    for (const ledger::Tombstone& t : tombstones) {
        const bool ours = t.collection == collection;
        // A tombstone for an id coming back is dropped. Tombstones of other collections are kept
        // as they are.
        if (ours && restoredIds.contains(t.id)) continue;
        if (ours) tombstoned.insert(t.id);
        rest.push_back(t);
    }
    // Each current id that does not come back gets a new tombstone stamped now, unless it already
    // has one.
    for (const auto& r : ledger::items(held))
        if (!restoredIds.contains(r->id) && !tombstoned.contains(r->id))
            rest.push_back({std::string(collection), std::string(r->id), stamp, stamp});
    tombstones = std::move(rest);
    return ledger::makeCollection(std::move(restored));
}

}  // namespace

void LedgerOwner::restore(const UndoEntry& entry) {
    std::string stamp = now();
    const auto& stored = records::tombstonesOf(*state_);
    // A single copy of the tombstones is edited by every collection restored, then stored once.
    std::vector<ledger::Tombstone> tombstones(stored.begin(), stored.end());
    auto next = std::make_shared<LedgerData>(*state_);
    next->transactions = restoreCollection(state_->transactions, entry.transactions, records::kCollectionNames[0],
                                           tombstones, stamp);
    if (entry.accounts)
        next->accounts = restoreCollection(state_->accounts, *entry.accounts, records::kCollectionNames[1],
                                           tombstones, stamp);
    if (entry.loans)
        next->loans = restoreCollection(state_->loans, *entry.loans, records::kCollectionNames[4], tombstones, stamp);
    next->deleted = records::makeTombstones(std::move(tombstones));
    if (entry.settings) {
        json::Value settings = state_->settings;
        for (const auto& [key, value] : entry.settings->asObject())
            if (!(settings[key] == value)) settings = json::withMember(settings, key, value);
        // settingsUpdatedAt is stamped only when some setting actually changed.
        if (!settings.sameObject(state_->settings))
            next->settings = json::withMember(settings, records::kSettingsUpdatedAtKey, stamp);
    }
    // The restore stamps its own records, so it goes through replace and is not stamped again. Its
    // new list no longer matches pairsChecked_, so the next setState runs a full check.
    replace(std::move(next));
}

CloudSyncOutcome LedgerOwner::applyCloudSync(const records::MergeForm& incoming) {
    CloudSyncOutcome outcome;
    if (!hydrated_) return outcome;
    std::unordered_map<std::string_view, const ledger::Transaction*> theirs;
    for (const auto& tx : ledger::items(incoming.document->transactions)) theirs[tx->id] = tx.get();
    for (const auto& tx : ledger::items(state_->transactions)) {
        if (!receipts::nameOfReference(tx->receipt)) continue;
        auto it = theirs.find(tx->id);
        // A receipt of ours becomes an orphan when the incoming row with the same id is deleted or
        // refers to a different file. Rows the incoming document lacks keep theirs.
        if (it != theirs.end() && (records::isDeleted(*it->second) || it->second->receipt != tx->receipt))
            outcome.orphanedReceipts.emplace_back(tx->receipt);
    }
    for (const std::string& reference : outcome.orphanedReceipts) receipts::markOrphan(ports_.preferences, reference);
    records::DocumentMerge merge =
        records::mergeDocuments(records::inlineTombstones(state_), incoming, now(), pairing::pairCheck);
    outcome.counts = merge.counts;
    outcome.owesPush = merge.owesPush;
    replace(records::splitTombstones(merge.merged, pairing::pairCheck));
    return outcome;
}

bool LedgerOwner::clearDeviceData(const Update& update) {
    if (!hydrated_) return false;
    // The update's result replaces the state without a check, and then every receipt file is
    // purged. The return value reports only the purge.
    replace(update(state_));
    Status purged = ports_.files.purgeReceipts();
    if (!purged) ports_.notices.console("Receipt purge failed: " + purged.error());
    return static_cast<bool>(purged);
}

bool LedgerOwner::applyDeletion(const Update& update) {
    if (!hydrated_) return false;
    const LedgerPtr before = state_;
    const std::uint64_t saves = successfulSaves_;
    // When a change was made but no save succeeded, nothing else happens and false is returned.
    // Without a change, the step still clears history.
    if (setState(update) && successfulSaves_ == saves) return false;
    // History is cleared first, so the guard below no longer counts its references. Receipts that
    // only undo held can then be removed.
    clearUndo();
    const ReceiptGuard kept = receiptGuard();
    std::set<std::string> gone;
    for (const auto& tx : ledger::items(before->transactions))
        if (auto name = receipts::nameOfReference(tx->receipt); name && !kept.names.contains(*name))
            gone.emplace(std::move(*name));
    if (gone.empty()) return true;
    if (Status removed = ports_.files.deleteReceipts({gone.begin(), gone.end()}); !removed)
        ports_.notices.console("Receipt removal failed: " + removed.error());
    return true;
}

ReceiptGuard LedgerOwner::receiptGuard() {
    ReceiptGuard guard;
    if (!hydrated_) return guard;
    auto collect = [&](const ledger::Collection<ledger::Transaction>& list) {
        guard.names.merge(receipts::referencedNames(list));
    };
    collect(state_->transactions);
    for (const UndoEntry& entry : undo_) collect(entry.transactions);
    for (const UndoEntry& entry : redo_) collect(entry.transactions);
    // The cutoff is seven days before now. Deletion times are compared with it as ISO text, with
    // updatedAt used when deletedAt is empty.
    std::string cutoff = records::isoTime(ports_.clock.nowMs() - kRecentDeletionMs);
    for (const ledger::Tombstone& t : records::tombstonesOf(*state_)) {
        const std::string& when = t.deletedAt.empty() ? t.updatedAt : t.deletedAt;
        if (t.collection == records::kCollectionNames[0] && when > cutoff)
            guard.recentlyDeleted.insert(t.id);
    }
    return guard;
}

std::string LedgerOwner::exportJSON() const {
    // Before load the export is an empty string, and exportBackup refuses it.
    return hydrated_ ? json::stringifyIndented(outgoingDocument(state_), 2) : std::string();
}

std::optional<std::string> LedgerOwner::importJSON(std::string_view text) {
    if (!hydrated_) return std::string("The ledger has not loaded yet, so nothing was restored.");
    auto restored = restoreBackupText(state_, text, ports_.random);
    // A text that does not restore returns its message, and the state is left as it was.
    if (!restored) return restored.error();
    // The restored document goes through setState, so it is pair-checked, stamped and saved. No
    // value means success.
    setState([&](const LedgerPtr&) { return *restored; });
    return std::nullopt;
}

}  // namespace oxbel::owner
