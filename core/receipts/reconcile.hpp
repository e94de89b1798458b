#pragma once
// Bringing the cloud's receipt copies in line with the ledger after a sync pass: the images the
// transactions refer to that the cloud lacks go up, the copies nothing refers to come down.
//
// Invariants:
// - A name is uploaded only when the local file could be read; a missing file is reported, never
//   taken for an empty image.
// - After a "quota" failure no further upload is tried in the same pass: the rest wait for the
//   next one, with nothing lost.
// - A cloud copy is removed only when no transaction refers to it, its name is not protected (the
//   undo and redo snapshots), and its owning transaction was not deleted in the last seven days;
//   every such copy goes in one removal call.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::receipts {

// Why a cloud operation failed, as the reconcile reports it.
inline constexpr const char* kLocked = "locked";
inline constexpr const char* kNoSession = "no-session";
inline constexpr const char* kQuota = "quota";
inline constexpr const char* kNetwork = "network";
inline constexpr const char* kNotFound = "not-found";
inline constexpr const char* kCorrupt = "corrupt";

struct CloudObject {
    std::string name;
    std::int64_t size = 0;
};

// The cloud as the reconcile uses it; each failure is one of the reasons above.
struct ReceiptCloud {
    std::function<Result<std::vector<CloudObject>>()> list;
    std::function<Status(const std::string& name, const std::string& dataUrl)> upload;
    std::function<Status(const std::vector<std::string>& names)> remove;
};

// The local image of a name as a data URL; none when it cannot be read.
using LocalReader = std::function<std::optional<std::string>(const std::string& name)>;
// Whether this device holds the image of a name.
using LocalPresence = std::function<bool(const std::string& name)>;

struct ReconcileInput {
    ledger::Collection<ledger::Transaction> transactions;
    std::set<std::string> protectedNames;
    std::set<std::string> protectedTransactions;  // deleted less than seven days ago
    bool deleteOrphans = true;
};

struct ReconcileFailure {
    std::string name;  // for a failed removal, the whole list joined by ", "
    std::string reason;
};

struct Reconciled {
    std::vector<std::string> uploaded;
    std::vector<std::string> removed;
    std::vector<std::string> missingLocal;
    std::vector<ReconcileFailure> failed;
    // Referenced names the cloud holds and this device lacks: the caller may bring them down.
    std::vector<std::string> onlyInCloud;
};

Result<Reconciled> reconcileReceipts(const ReconcileInput& input, const ReceiptCloud& cloud, const LocalReader& local,
                                     const LocalPresence& here);

// The line the sync toast adds: what moved, what has no local file and what failed (each reason
// once); none when nothing did.
std::optional<std::string> reconcileSummary(const Reconciled& done);

}  // namespace oxbel::receipts
