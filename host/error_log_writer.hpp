#pragma once
// Appending to the error log and exporting it (names and the rotation threshold: error_log.hpp).
//
// Invariants:
// - Rotation and the append happen in one call, so no line is lost between the two files.
// - An entry is refused when longer than kMaxErrorLogEntryBytes: one runaway entry must not push
//   every earlier line out of both files. A refused entry changes nothing on disk.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::host {

inline constexpr std::size_t kMaxErrorLogEntryBytes = 65536;

// Appends `entry` and a line feed to "logs/errors.log", first rotating a log larger than
// 500,000 bytes to "errors.old.log".
Status appendErrorLog(const std::filesystem::path& dataDir, std::string_view entry);

// Writes the old log followed by the current one ("no errors logged" in its place when it cannot
// be read) as "oxbel-error-log.txt" in the export folder and answers its full path.
Result<std::filesystem::path> exportErrorLog(const std::filesystem::path& dataDir);

}  // namespace oxbel::host
