/*
 * Picks the data directory from the override, then environment variables, then the home folder,
 * without touching the disk.
 */
#include "host/data_dir.hpp"

#include <cstdlib>

namespace oxbel::host {

namespace {
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    // An empty variable counts as unset.
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}
}  // namespace

Result<std::filesystem::path> resolveDataDir(const std::optional<std::string>& override) {
    using Path = std::filesystem::path;
    // The override and OXBEL_DATA_DIR are made absolute against the working folder; HOME is used
    // as given.
    if (override && !override->empty()) return std::filesystem::absolute(Path(*override));
    if (auto dir = env("OXBEL_DATA_DIR")) return std::filesystem::absolute(Path(*dir));
    // A relative XDG_DATA_HOME is ignored and the HOME fallback applies.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && Path(*xdg).is_absolute())
        return Path(*xdg) / kAppIdentifier;
    if (auto home = env("HOME")) return Path(*home) / ".local" / "share" / kAppIdentifier;
    return Result<Path>::failure("no home folder: HOME is not set");
}

}  // namespace oxbel::host
