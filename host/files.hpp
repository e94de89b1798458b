#pragma once
// File primitives shared by the host's file services.
//
// Invariants:
// - A file written by `writeFileReplacing` is, at every instant and after any crash, either the
//   previous file or the complete new one: the bytes go to "<name>.part" beside the target, are
//   flushed to the disk, and one rename puts them in place. A failure removes the ".part" file and
//   leaves the previous file as it was.
// - Failures are texts that say what was being done, to which path, and the system's description
//   ("cannot write /…/x.json: No space left on device"); the page shows them as they are.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/base/result.hpp"

namespace oxbel::host {

std::string describeFailure(std::string_view action, const std::filesystem::path& path, std::error_code ec);

// Creates `folder` with its parents when missing.
Status ensureFolder(const std::filesystem::path& folder);

Result<std::string> readFile(const std::filesystem::path& file);

// The temporary name a file is written under before it takes its own: "<name>.part".
std::filesystem::path partPath(const std::filesystem::path& target);

Status writeFileReplacing(const std::filesystem::path& target, std::string_view bytes);

// Appends `bytes` in one write call where the system allows, creating the file when missing.
Status appendToFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace oxbel::host
