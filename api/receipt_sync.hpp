#pragma once
// The receipt images' side of a sync pass: after each successful pass, and before sign-out clears
// anything, the images the ledger refers to go up to the cloud, the ones this device lacks come
// down from it, and (after a pass) the cloud copies nothing can bring back are removed. The viewer
// brings down one image it lacks the same way, without waiting for the next pass.
//
// Invariants:
// - Blocks on the network: call it on the sync worker, never the command thread. The ledger and
//   the files are read under the session's lock, one short hold each; the network is used
//   outside it.
// - Nothing is done without an unlocked key for the signed-in user.

#include <optional>
#include <string>

#include "api/ledger_session.hpp"
#include "core/cloud/backend_client.hpp"
#include "core/cloud/key_vault.hpp"

namespace oxbel::api {

// After a pass: answers the sync toast's receipt line, if anything moved or failed.
std::optional<std::string> reconcileReceipts(LedgerSession& session, cloud::BackendClient& backend,
                                             cloud::KeyVault& vault);

// Before sign-out: every image the ledger refers to that the cloud lacks is uploaded. Answers
// what failed, or none when every image is in the cloud.
std::optional<std::string> uploadReceiptsBeforeSignOut(LedgerSession& session, cloud::BackendClient& backend,
                                                       cloud::KeyVault& vault);

// The viewer's image `name`, which this device lacks, brought down from the cloud and kept here
// unless the signed-in user changed while it downloaded. None when the cloud is not to be used
// (signed out, or the data key locked) or the copy could not be had.
std::optional<std::string> fetchReceipt(LedgerSession& session, cloud::BackendClient& backend, cloud::KeyVault& vault,
                                        const std::string& name);

}  // namespace oxbel::api
