/*
 * Brings the cloud folder in line with the transactions in one pass. It lists the cloud once and
 * notes referenced names the cloud holds but this device lacks. It uploads referenced names the
 * cloud lacks. When deleteOrphans is set, it then removes the unreferenced, unprotected copies in
 * one call. reconcileSummary turns the result into the toast line.
 */
#include "core/receipts/reconcile.hpp"

#include <algorithm>

#include "core/receipts/orphans.hpp"
#include "core/receipts/receipt_names.hpp"

namespace oxbel::receipts {

namespace {

void uploadMissing(const std::set<std::string>& referenced, const std::set<std::string>& inCloud,
                   const ReceiptCloud& cloud, const LocalReader& local, Reconciled& done) {
    // Goes through the referenced names in sorted set order.
    for (const std::string& name : referenced) {
        if (inCloud.contains(name)) continue;
        const std::optional<std::string> image = local(name);
        if (!image) {
            done.missingLocal.push_back(name);
            continue;
        }
        const Status sent = cloud.upload(name, *image);
        if (sent) {
            done.uploaded.push_back(name);
            continue;
        }
        done.failed.push_back({name, sent.error()});
        // A quota failure ends the upload loop, and the names after it appear in no list of this
        // pass. Any other failure moves on to the next name.
        if (sent.error() == kQuota) return;
    }
}

void removeUnreferenced(const ReconcileInput& input, const std::set<std::string>& referenced,
                        const std::vector<CloudObject>& objects, const ReceiptCloud& cloud, Reconciled& done) {
    std::vector<std::string> names;
    for (const CloudObject& object : objects) {
        // Names in the cloud that are invalid are left in place, never sent for removal.
        if (!isValidName(object.name) || referenced.contains(object.name) || input.protectedNames.contains(object.name))
            continue;
        const std::optional<std::string> owner = owningTransaction(object.name);
        // A copy such as "tx-1-kf3a-1a2b3c4d.jpg" is kept while "tx-1" is in
        // protectedTransactions.
        if (owner && input.protectedTransactions.contains(*owner)) continue;
        names.push_back(object.name);
    }
    if (names.empty()) return;
    if (const Status removed = cloud.remove(names); removed) {
        done.removed = std::move(names);
    } else {
        std::string all;
        // A failed batch is recorded as a single failure whose name is every name in the batch
        // joined by ", ".
        for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
        done.failed.push_back({all, removed.error()});
    }
}

std::string counted(std::size_t n, const char* what) { return std::to_string(n) + " " + what; }

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

}  // namespace

Result<Reconciled> reconcileReceipts(const ReconcileInput& input, const ReceiptCloud& cloud, const LocalReader& local,
                                     const LocalPresence& here) {
    auto objects = cloud.list();
    // A failed listing returns before any upload or removal.
    if (!objects) return Result<Reconciled>::failure(objects.error());
    std::set<std::string> inCloud;
    for (const CloudObject& object : *objects) inCloud.insert(object.name);
    const std::set<std::string> referenced = referencedNames(input.transactions);
    Reconciled done;
    for (const std::string& name : referenced)
        if (inCloud.contains(name) && !here(name)) done.onlyInCloud.push_back(name);
    uploadMissing(referenced, inCloud, cloud, local, done);
    if (input.deleteOrphans) removeUnreferenced(input, referenced, *objects, cloud, done);
    return done;
}

std::optional<std::string> reconcileSummary(const Reconciled& done) {
    std::vector<std::string> parts;
    if (!done.uploaded.empty()) parts.push_back(counted(done.uploaded.size(), "uploaded"));
    if (!done.removed.empty()) parts.push_back(counted(done.removed.size(), "removed"));
    if (!done.missingLocal.empty()) parts.push_back(counted(done.missingLocal.size(), "with no local file"));
    if (!done.failed.empty()) {
        std::vector<std::string> reasons;
        // Keeps each non-empty reason once, in first-seen order. Failures with quota, network and
        // quota become "3 failed (quota, network)", and the full line could read "Receipts · 2
        // uploaded, 3 failed (quota, network)."
        for (const ReconcileFailure& f : done.failed)
            if (!f.reason.empty() && std::find(reasons.begin(), reasons.end(), f.reason) == reasons.end())
                reasons.push_back(f.reason);
        std::string failed = counted(done.failed.size(), "failed");
        if (!reasons.empty()) failed += " (" + joined(reasons) + ")";
        parts.push_back(failed);
    }
    // onlyInCloud is not counted, so a pass that only found cloud-only names gives no line.
    if (parts.empty()) return std::nullopt;
    return "Receipts · " + joined(parts) + ".";
}

}  // namespace oxbel::receipts
