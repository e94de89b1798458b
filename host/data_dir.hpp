#pragma once
// Where oxbel keeps its files.
//
// The data directory is `--data-dir` when given, else $OXBEL_DATA_DIR, else
// $XDG_DATA_HOME/com.tarnwell.oxbel (default ~/.local/share/com.tarnwell.oxbel). The legacy folder
// "com.mirel.oxbel" sits beside it. Folders are created on first use by whoever needs them.

#include <filesystem>
#include <optional>
#include <string>

#include "core/base/result.hpp"

namespace oxbel::host {

inline constexpr const char* kAppIdentifier = "com.tarnwell.oxbel";
inline constexpr const char* kLegacyIdentifier = "com.mirel.oxbel";

// Resolves the data directory without creating it. `override` is the --data-dir value.
Result<std::filesystem::path> resolveDataDir(const std::optional<std::string>& override);

}  // namespace oxbel::host
