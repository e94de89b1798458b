#include "api/receipt_sync.hpp"

#include <mutex>

#include "core/receipts/receipt_cloud.hpp"
#include "core/receipts/reconcile.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

std::optional<std::string> reconcileReceipts(LedgerSession& session, cloud::BackendClient& backend,
                                             cloud::KeyVault& vault, bool removeUnreferenced) {
    auto context = receipts::cloudContext(backend, vault);
    if (!context) return std::nullopt;
    receipts::ReconcileInput input;
    {
        std::lock_guard held(session.lock);
        if (!session.owner.hydrated()) return std::nullopt;
        const owner::ReceiptGuard guard = session.owner.receiptGuard();
        input = {session.owner.state()->transactions, guard.names, guard.recentlyDeleted, removeUnreferenced};
    }
    const receipts::LocalReader local = [&session](const std::string& name) -> std::optional<std::string> {
        std::lock_guard held(session.lock);
        auto image = session.owner.readReceipt(name);
        return image ? std::optional(*image) : std::nullopt;
    };
    host::SystemRandom random;
    auto done = receipts::reconcileReceipts(input, receipts::receiptCloud(backend, *context, random), local);
    if (!done) return "Receipts could not sync (" + done.error() + ").";
    return receipts::reconcileSummary(*done);
}

}  // namespace oxbel::api
