#pragma once
// The error log: "logs/errors.log" in the data directory, rotated to "errors.old.log" once it has
// grown past 500,000 bytes, so the two files hold a little over 1,000,000 bytes at most. The page's
// entries and the host's crash lines are each one JSON line.

#include <cstdint>

namespace oxbel::host {

inline constexpr const char* kLogFolder = "logs";
inline constexpr const char* kErrorLogName = "errors.log";
inline constexpr const char* kOldErrorLogName = "errors.old.log";
// The log is rotated before an append when it is larger than this (exactly this size appends).
inline constexpr std::uintmax_t kErrorLogRotateBytes = 500000;

}  // namespace oxbel::host
