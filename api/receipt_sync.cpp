/*
 * Moves receipt images between this device and the cloud while a cloud context can be had.
 * reconcileWith snapshots the ledger's receipts in one hold of the session lock, then lets the
 * core reconcile through callbacks that each lock for a single read or check. bringDown downloads
 * one image and keeps it only if the same user is still signed in. reconcileReceipts follows a
 * reconcile with downloads of the cloud-only images; fetchReceipt serves the viewer alone.
 */
#include "api/receipt_sync.hpp"

#include <mutex>

#include "core/receipts/receipt_cloud.hpp"
#include "core/receipts/reconcile.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

namespace {

// kept is false when the image was downloaded but not saved because the signed-in user changed
// meanwhile.
struct Fetched {
    std::string image;
    bool kept = false;
};

// `name` downloaded and kept, unless the signed-in user changed while it downloaded: another
// account's image is never saved into this device's folder.
Result<Fetched> bringDown(LedgerSession& session, cloud::BackendClient& backend, const receipts::CloudContext& context,
                          const std::string& name) {
    auto image = receipts::downloadReceipt(backend, context, name);
    if (!image) return Result<Fetched>::failure(image.error());
    // Read after the download, so a sign-out or switch during it is seen; no stored user counts as
    // a change.
    const std::optional<cloud::User> user = backend.storedUser();
    if (!user || user->id != context.userId) return Fetched{*image, false};
    // The lock is taken only for the save, never across the download.
    std::lock_guard held(session.lock);
    (void)session.owner.keepReceipt(name, *image);
    return Fetched{*image, true};
}

// The images the ledger refers to that this device lacks come down from the cloud, until the
// signed-in user changes.
void fetchMissing(LedgerSession& session, cloud::BackendClient& backend, const receipts::CloudContext& context,
                  const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        auto fetched = bringDown(session, backend, context, name);
        // A user change stops the loop, since each later download would also be for the earlier
        // user; a failed download only skips that name.
        if (fetched && !fetched->kept) return;
    }
}

Result<receipts::Reconciled> reconcileWith(LedgerSession& session, cloud::BackendClient& backend,
                                           const receipts::CloudContext& context, bool afterPass) {
    receipts::ReconcileInput input;
    {
        std::lock_guard held(session.lock);
        if (!session.owner.hydrated()) return Result<receipts::Reconciled>::failure("the ledger is not loaded");
        const owner::ReceiptGuard guard = session.owner.receiptGuard();
        input = {session.owner.state()->transactions, guard.names, guard.recentlyDeleted, afterPass};
    }
    // Each callback locks once per call, so the lock is never held while reconcileReceipts waits
    // on the cloud.
    const receipts::LocalReader local = [&session](const std::string& name) -> std::optional<std::string> {
        std::lock_guard held(session.lock);
        auto image = session.owner.readReceipt(name);
        return image ? std::optional(*image) : std::nullopt;
    };
    host::SystemRandom random;
    const receipts::LocalPresence here = [&session](const std::string& name) {
        std::lock_guard held(session.lock);
        return session.owner.hasReceipt(name);
    };
    return receipts::reconcileReceipts(input, receipts::receiptCloud(backend, context, random), local, here);
}

// "the ledger is not loaded" becomes "Receipt sync did not run (the ledger is not loaded)."
std::string failedText(const std::string& reason) { return "Receipt sync did not run (" + reason + ")."; }

}  // namespace

std::optional<std::string> reconcileReceipts(LedgerSession& session, cloud::BackendClient& backend,
                                             cloud::KeyVault& vault) {
    auto context = receipts::cloudContext(backend, vault);
    // After a pass, no cloud context (signed out or key locked) is silent; before sign-out the
    // reason is reported instead.
    if (!context) return std::nullopt;
    auto done = reconcileWith(session, backend, *context, true);
    if (!done) return failedText(done.error());
    // The summary comes from the reconcile result alone; these downloads do not change it.
    fetchMissing(session, backend, *context, done->onlyInCloud);
    return receipts::reconcileSummary(*done);
}

std::optional<std::string> uploadReceiptsBeforeSignOut(LedgerSession& session, cloud::BackendClient& backend,
                                                       cloud::KeyVault& vault) {
    auto context = receipts::cloudContext(backend, vault);
    if (!context) return failedText(context.error());
    auto done = reconcileWith(session, backend, *context, false);
    if (!done) return failedText(done.error());
    // Only failures produce text; a run with none failed answers none.
    if (!done->failed.empty()) return receipts::reconcileSummary(*done);
    return std::nullopt;
}

std::optional<std::string> fetchReceipt(LedgerSession& session, cloud::BackendClient& backend, cloud::KeyVault& vault,
                                        const std::string& name) {
    auto context = receipts::cloudContext(backend, vault);
    if (!context) return std::nullopt;
    auto fetched = bringDown(session, backend, *context, name);
    // The image is returned even when it was not kept, so the viewer shows it though this device
    // keeps no copy.
    return fetched ? std::optional(fetched->image) : std::nullopt;
}

}  // namespace oxbel::api
