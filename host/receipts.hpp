#pragma once
// Receipt images: "receipts/<id>.jpg" in the data directory.
//
// Invariants:
// - An image is never overwritten. Saving the same bytes under an existing name succeeds without
//   writing; different bytes under it fail with the conflict text, so two devices that chose the
//   same name for different images find out instead of losing one.
// - An image takes its final name only when complete and flushed ("<id>.jpg.part" before that).
// - Every name from the page passes the receipt name rule before it becomes a path.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::host {

class RecordStore;

inline constexpr const char* kReceiptFolder = "receipts";

// `data` is standard base64, optionally as a data URL (everything up to the last "," is dropped).
// Answers the receipt reference "receipt:<id>.jpg".
Result<std::string> saveReceipt(const std::filesystem::path& dataDir, std::string_view id,
                                std::string_view data);

// `name` is the file name ("<id>.jpg"). Answers "data:image/jpeg;base64,…"; a missing file fails
// with "receipt_not_found".
Result<std::string> readReceipt(const std::filesystem::path& dataDir, std::string_view name);

// A name with no file counts as deleted.
Status deleteReceipt(const std::filesystem::path& dataDir, std::string_view name);

// Clears the device's files: removes the receipts folder, then the backups folder, then compacts
// the database and empties its write-ahead log. Stops at the first failure.
Status purgeReceipts(const std::filesystem::path& dataDir, RecordStore& store);

}  // namespace oxbel::host
