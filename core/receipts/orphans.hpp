#pragma once
// The orphan list: receipt files whose reference was dropped, deleted only once nothing can bring
// the reference back. Kept in the device preference "oxbel_receipt_orphans" as a JSON array of
// {"n": name}.
//
// Invariants:
// - Reading drops entries without a text `n` (and invalid names); an unreadable value is an
//   empty list. Writing keeps the first entry of each name.
// - A file is deleted only after the barrier confirmed that the save which dropped its reference
//   is durable; when the barrier fails nothing is deleted and every orphan stays listed.
// - A name still referenced by the last saved transactions, or by an undo or redo snapshot, is
//   never deleted; a file that fails to delete stays listed for the next sweep.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/device_preferences.hpp"

namespace oxbel::receipts {

inline constexpr std::string_view kOrphansKey = "oxbel_receipt_orphans";

std::vector<std::string> readOrphans(ports::DevicePreferences& preferences);
Status writeOrphans(ports::DevicePreferences& preferences, const std::vector<std::string>& names);

// Puts the name of `reference` on the list (a null, legacy or invalid value is ignored).
void markOrphan(ports::DevicePreferences& preferences, std::string_view reference);

// For a row that was removed (deleted, or merged into another row): puts its receipt on the list
// unless a transaction of `document` still refers to it, as a merge that moved it onto the
// surviving row does.
void markRemovedRowReceipt(ports::DevicePreferences& preferences, const ledger::LedgerData& document,
                           std::string_view reference);

// The names every transaction of `list` refers to.
std::set<std::string> referencedNames(const ledger::Collection<ledger::Transaction>& list);

struct SweepInput {
    std::vector<std::string> orphans;
    std::set<std::string> live;        // referenced by the transactions last saved
    std::set<std::string> restorable;  // referenced by an undo or redo snapshot
    bool redoPossible = false;
};

struct SweepActions {
    std::function<Status()> barrier;                       // makes the last save durable
    std::function<Status(const std::string&)> deleteFile;  // a missing file counts as deleted
};

struct SweepOutcome {
    std::vector<std::string> deleted;
    std::vector<std::string> held;
    std::vector<std::string> failed;
    // The list to keep: the held names, then the failed ones.
    std::vector<std::string> remaining() const;
};

SweepOutcome sweepOrphans(const SweepInput& input, const SweepActions& actions);

}  // namespace oxbel::receipts
