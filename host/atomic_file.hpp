#pragma once
// Replacing a small file so that a crash or power loss leaves either the old or the new content,
// never a torn file: write a temporary file beside it, flush it to the disk, rename it over.

#include <filesystem>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::host {

// Creates the parent folder when missing. The error names the file and the system's reason.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view content);

}  // namespace oxbel::host
