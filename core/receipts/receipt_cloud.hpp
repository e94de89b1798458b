#pragma once
// The cloud copies of receipt images in the "receipts" bucket: each the JPEG sealed under the data
// key, with its object path "<user id>/<name>" as the associated data, so a copy moved to another
// path or another user's folder does not open.
//
// Invariants:
// - Every operation first has a context: a data key and the signed-in user who owns it ("locked"
//   without a key, "no-session" when nobody is signed in or the key is another user's).
// - Failures are reasons (reconcile.hpp), never exceptions: a server message holding "quota" or
//   "53100" is "quota", "not found" or status 404 is "not-found", anything else "network".
// - An upload never overwrites: a copy that already exists counts as uploaded.
// - Invalid names are never sent: they are "not-found" or left out.
// - Calls block on the network: worker threads only.

#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/cloud/backend_client.hpp"
#include "core/cloud/key_vault.hpp"
#include "core/receipts/reconcile.hpp"

namespace oxbel::receipts {

struct CloudContext {
    cloud::Key key;
    std::string userId;
};

std::string reasonOf(const cloud::CloudError& error);

Result<CloudContext> cloudContext(cloud::BackendClient& backend, cloud::KeyVault& vault);

// `dataUrl` is a JPEG data URL (or bare base64).
Status uploadReceipt(cloud::BackendClient& backend, const CloudContext& context, const std::string& name,
                     const std::string& dataUrl, ports::RandomSource& random);
// "data:image/jpeg;base64,…" of the opened copy.
Result<std::string> downloadReceipt(cloud::BackendClient& backend, const CloudContext& context,
                                    const std::string& name);
// The valid names among `names` removed in one call; none valid is success with an empty list.
Result<std::vector<std::string>> removeCloudReceipts(cloud::BackendClient& backend, const CloudContext& context,
                                                     const std::vector<std::string>& names);
// Every object of the user's folder, read 100 at a time.
Result<std::vector<CloudObject>> listCloudReceipts(cloud::BackendClient& backend, const CloudContext& context);

// After the encryption was reset: every copy in the user's folder is sealed under the lost key and,
// since uploads never overwrite, would stay unreadable for good. Removing them all lets the next
// reconcile upload fresh copies from the devices that hold the images.
Status removeAllCloudReceipts(cloud::BackendClient& backend, const CloudContext& context);

// The reconcile's view of the cloud for one context.
ReceiptCloud receiptCloud(cloud::BackendClient& backend, const CloudContext& context, ports::RandomSource& random);

}  // namespace oxbel::receipts
