/*
 * Reads a file's birth time with statx and formats it as a single decimal count of nanoseconds.
 * statx follows the /proc/self/exe link, so the stamp is the executable's own.
 */
#include "host/install_stamp.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

namespace oxbel::host {

std::optional<std::string> creationStamp(const std::filesystem::path& file) {
    struct statx info {};
    if (::statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &info) != 0) return std::nullopt;
    if (!(info.stx_mask & STATX_BTIME) || info.stx_btime.tv_sec < 0) return std::nullopt;
    // Unsigned 64-bit nanoseconds reach the year 2554.
    const auto seconds = static_cast<std::uint64_t>(info.stx_btime.tv_sec);
    // tv_sec 1700000000 and tv_nsec 5 give "1700000000000000005".
    return std::to_string(seconds * 1000000000u + info.stx_btime.tv_nsec);
}

std::optional<std::string> installStamp() { return creationStamp("/proc/self/exe"); }

}  // namespace oxbel::host
