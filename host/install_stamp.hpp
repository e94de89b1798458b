#pragma once
// The installation stamp: the running executable's creation (birth) time in nanoseconds since
// 1970, as decimal text. Replacing the executable (an update, a reinstall) makes a new file and so
// a new stamp; the page compares stamps to notice that. Where the file system keeps no birth
// time, or the time is before 1970, there is no stamp.

#include <filesystem>
#include <optional>
#include <string>

namespace oxbel::host {

std::optional<std::string> creationStamp(const std::filesystem::path& file);

// The stamp of the running executable ("/proc/self/exe").
std::optional<std::string> installStamp();

}  // namespace oxbel::host
