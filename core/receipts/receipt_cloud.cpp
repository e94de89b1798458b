/*
 * Handles the cloud side of receipts. It builds a context from the vault's key and the signed-in
 * user. It seals image bytes on upload and opens them on download, returning a JPEG data URL. It
 * lists the user's folder page by page and removes objects in one batch call. Each backend failure
 * becomes a reason string, chosen by reasonOf or by whether the error carries a status.
 * receiptCloud binds these calls for the reconcile; its lambdas capture the backend, context and
 * random source by reference, so all three must outlive the returned value.
 */
#include "core/receipts/receipt_cloud.hpp"

#include "core/receipts/receipt_names.hpp"
#include "core/text/base64.hpp"
#include "core/text/text.hpp"

namespace oxbel::receipts {

namespace {

// A page shorter than this ends the listing.
constexpr int kListPage = 100;
constexpr std::size_t kEncodeChunk = 32768;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string_view base64Part(std::string_view data) {
    // Takes the text after the last comma, so "data:image/jpeg;base64,QUJD" gives "QUJD", and bare
    // base64 with no comma passes through whole.
    const std::size_t comma = data.rfind(',');
    return comma == std::string_view::npos ? data : data.substr(comma + 1);
}

std::string jpegDataUrl(std::string_view bytes) {
    std::string url = "data:image/jpeg;base64,";
    for (std::size_t at = 0; at < bytes.size(); at += kEncodeChunk) url += text::encodeBase64(bytes.substr(at, kEncodeChunk));
    return url;
}

}  // namespace

std::string reasonOf(const cloud::CloudError& error) {
    // The message is lowercased so matching ignores case. "quota" is tested first, so a message
    // holding both "quota" and "not found" counts as quota.
    const std::string message = text::lower(error.message);
    if (contains(message, "quota") || contains(message, "53100")) return kQuota;
    if (contains(message, "not found") || error.status == 404) return kNotFound;
    return kNetwork;
}

Result<CloudContext> cloudContext(cloud::BackendClient& backend, cloud::KeyVault& vault) {
    using R = Result<CloudContext>;
    std::optional<cloud::KeyAndOwner> held = vault.keyAndOwner();
    if (!held) return R::failure(kLocked);
    cloud::Outcome<cloud::User> user = backend.currentUser();
    // An error with a nonzero status counts as no session; a zero status counts as network.
    if (!user) return R::failure(user.error().status ? kNoSession : kNetwork);
    // An empty user id, or one that differs from the key's owner, is treated as no session, so a
    // key is never used on another user's folder.
    if (user->id.empty() || user->id != held->owner) return R::failure(kNoSession);
    return CloudContext{held->key, user->id};
}

Status uploadReceipt(cloud::BackendClient& backend, const CloudContext& context, const std::string& name,
                     const std::string& dataUrl, ports::RandomSource& random) {
    // Invalid names and undecodable base64 are reported as not-found before the backend is called.
    if (!isValidName(name)) return failure(kNotFound);
    auto bytes = text::decodeBase64(base64Part(dataUrl));
    if (!bytes) return failure(kNotFound);
    const std::string path = cloudPath(context.userId, name);
    // The same path names the object and serves as the seal's associated data, so download must
    // open it with the identical path.
    cloud::Done sent = backend.upload(path, cloud::sealBytes(context.key, *bytes, path, random));
    // A message containing "exists" means the copy is already stored and uploads never overwrite,
    // so it counts as success.
    if (sent || contains(text::lower(sent.error().message), "exists")) return success();
    return failure(reasonOf(sent.error()));
}

Result<std::string> downloadReceipt(cloud::BackendClient& backend, const CloudContext& context,
                                    const std::string& name) {
    using R = Result<std::string>;
    if (!isValidName(name)) return R::failure(kNotFound);
    const std::string path = cloudPath(context.userId, name);
    cloud::Outcome<std::string> sealed = backend.download(path);
    // An error with a status becomes not-found, one without becomes network, and an empty body is
    // also treated as not-found.
    if (!sealed) return R::failure(sealed.error().status ? kNotFound : kNetwork);
    if (sealed->empty()) return R::failure(kNotFound);
    auto plain = cloud::openBytes(context.key, *sealed, path);
    // Any seal that does not open under this key and path is reported as corrupt.
    if (!plain) return R::failure(kCorrupt);
    return jpegDataUrl(*plain);
}

Result<std::vector<std::string>> removeCloudReceipts(cloud::BackendClient& backend, const CloudContext& context,
                                                     const std::vector<std::string>& names) {
    using R = Result<std::vector<std::string>>;
    std::vector<std::string> valid;
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        if (!isValidName(name)) continue;
        valid.push_back(name);
        paths.push_back(cloudPath(context.userId, name));
    }
    // When no name is valid, this succeeds without calling the backend.
    if (paths.empty()) return valid;
    cloud::Done removed = backend.removeObjects(paths);
    // The batch succeeds or fails as a whole; no partial list of removed names is returned.
    if (!removed) return R::failure(reasonOf(removed.error()));
    return valid;
}

Result<std::vector<CloudObject>> listCloudReceipts(cloud::BackendClient& backend, const CloudContext& context) {
    using R = Result<std::vector<CloudObject>>;
    std::vector<CloudObject> all;
    // Offsets advance by 100. For 250 objects the pages hold 100, 100 and 50, and the short third
    // page returns. Exactly 200 objects costs one more request, which returns an empty page.
    for (int offset = 0;; offset += kListPage) {
        auto page = backend.list(context.userId, kListPage, offset);
        if (!page) return R::failure(reasonOf(page.error()));
        for (const cloud::StoredObject& object : *page) all.push_back({object.name, object.size});
        if (page->size() < static_cast<std::size_t>(kListPage)) return all;
    }
}

Status removeAllCloudReceipts(cloud::BackendClient& backend, const CloudContext& context) {
    auto objects = listCloudReceipts(backend, context);
    if (!objects) return failure(objects.error());
    std::vector<std::string> names;
    for (const CloudObject& object : *objects) names.push_back(object.name);
    auto removed = removeCloudReceipts(backend, context, names);
    return removed ? success() : failure(removed.error());
}

ReceiptCloud receiptCloud(cloud::BackendClient& backend, const CloudContext& context, ports::RandomSource& random) {
    return {
        [&backend, &context] { return listCloudReceipts(backend, context); },
        [&backend, &context, &random](const std::string& name, const std::string& dataUrl) {
            return uploadReceipt(backend, context, name, dataUrl, random);
        },
        [&backend, &context](const std::vector<std::string>& names) -> Status {
            auto removed = removeCloudReceipts(backend, context, names);
            return removed ? success() : failure(removed.error());
        },
    };
}

}  // namespace oxbel::receipts
