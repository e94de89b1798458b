/*
 * Keeps receipt images as files in the data directory's receipts folder: saving decodes base64 and
 * refuses a different image under an existing name, reading answers a JPEG data URL, and purging
 * removes the receipts and backups folders before compacting the record store. Every name passes
 * the receipt name rule before it is joined to the folder.
 */
#include "host/receipts.hpp"

#include "core/text/base64.hpp"
#include "host/backups.hpp"
#include "host/file_names.hpp"
#include "host/files.hpp"
#include "host/record_store.hpp"

namespace oxbel::host {

namespace {

constexpr const char* kInvalidName = "invalid receipt name";
constexpr const char* kConflict = "receipt_conflict: a different image already has this name";

// The base64 part of `data`: everything after its last comma.
std::string_view base64Part(std::string_view data) {
    // "data:image/jpeg;base64,QUJD" gives "QUJD"; text without a comma is taken whole.
    const std::size_t comma = data.rfind(',');
    return comma == std::string_view::npos ? data : data.substr(comma + 1);
}

bool isPresent(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling link counts as present; a lookup error
    // other than absence also counts, and the read that follows reports it.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

Status removeFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // remove_all on an absent folder removes nothing and sets no error, so a folder already gone
    // is a success.
    std::filesystem::remove_all(folder, ec);
    if (ec) return failure(describeFailure("cannot remove", folder, ec));
    return success();
}

}  // namespace

Result<std::string> saveReceipt(const std::filesystem::path& dataDir, std::string_view id,
                                std::string_view data) {
    using R = Result<std::string>;
    if (!isValidReceiptName(id)) return R::failure(kInvalidName);
    auto image = text::decodeBase64(base64Part(data));
    if (!image) return R::failure(image.error());

    const std::filesystem::path folder = dataDir / kReceiptFolder;
    if (Status s = ensureFolder(folder); !s) return R::failure(s.error());
    const std::string fileName = std::string(id) + ".jpg";
    const std::filesystem::path file = folder / fileName;
    const std::string reference = "receipt:" + fileName;

    // An existing file is read back and compared byte for byte with the decoded image, never with
    // the base64 text.
    if (isPresent(file)) {
        auto existing = readFile(file);
        if (!existing) return R::failure(existing.error());
        if (*existing == *image) return reference;
        return R::failure(kConflict);
    }
    if (Status s = writeFileReplacing(file, *image); !s) return R::failure(s.error());
    return reference;
}

Result<std::string> readReceipt(const std::filesystem::path& dataDir, std::string_view name) {
    using R = Result<std::string>;
    if (!isValidReceiptName(name)) return R::failure(kInvalidName);
    const std::filesystem::path file = dataDir / kReceiptFolder / name;
    if (!isPresent(file)) return R::failure("receipt_not_found");
    auto bytes = readFile(file);
    if (!bytes) return R::failure(bytes.error());
    return "data:image/jpeg;base64," + text::encodeBase64(*bytes);
}

Status deleteReceipt(const std::filesystem::path& dataDir, std::string_view name) {
    if (!isValidReceiptName(name)) return failure(kInvalidName);
    const std::filesystem::path file = dataDir / kReceiptFolder / name;
    std::error_code ec;
    // remove sets no error when the file does not exist.
    std::filesystem::remove(file, ec);
    if (ec) return failure(describeFailure("cannot delete", file, ec));
    return success();
}

Status purgeReceipts(const std::filesystem::path& dataDir, RecordStore& store) {
    if (Status s = removeFolder(dataDir / kReceiptFolder); !s) return s;
    if (Status s = removeFolder(dataDir / kBackupFolder); !s) return s;
    return store.compact();
}

}  // namespace oxbel::host
