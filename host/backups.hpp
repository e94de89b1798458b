#pragma once
// The daily backups: "backups/oxbel-backup-<date>.json" in the data directory, the whole ledger
// as the page hands it over.
//
// Invariants:
// - A backup file is always complete: it is written beside its name and renamed into place, so a
//   crash or a full disk leaves the previous backup of that date, never a truncated one.
// - At most 14 backups are kept; each save removes the oldest dates first. Files in the folder
//   that are not named like a backup are neither counted nor touched.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace oxbel::host {

inline constexpr const char* kBackupFolder = "backups";
inline constexpr std::size_t kBackupsKept = 14;

// Writes the backup of `date` (replacing one of the same date), trims the folder to the newest
// 14 and answers the file's full path. Fails with "invalid date" unless the date passes its rule.
Result<std::filesystem::path> saveBackup(const std::filesystem::path& dataDir, std::string_view content,
                                         std::string_view date);

// The dates of the backups kept, newest first; none when the folder does not exist yet.
Result<std::vector<std::string>> backupDates(const std::filesystem::path& dataDir);

// The text of the backup of `date`; fails with "invalid date" unless the date passes its rule, so
// no other file can be named through it.
Result<std::string> readBackup(const std::filesystem::path& dataDir, std::string_view date);

}  // namespace oxbel::host
