/*
 * Replaces a file by writing the content to a sibling path with ".tmp" appended, forcing it to
 * disk, then renaming it over the target. writeFileAtomically drives the steps and writeAndFlush
 * does the raw write; any failure removes the temporary file, so the target keeps its old content.
 */
#include "host/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace oxbel::host {

namespace fs = std::filesystem;

namespace {

std::string describe(const fs::path& path, int error) {
    return "cannot write " + path.string() + ": " + std::strerror(error);
}

Status writeAndFlush(const fs::path& path, std::string_view content) {
    // O_TRUNC drops whatever a temporary file left by an earlier failed run still holds.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failure(describe(path, errno));
    while (!content.empty()) {
        const ssize_t n = write(fd, content.data(), content.size());
        // A write interrupted before copying anything is retried; a short write only advances the
        // view and loops.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return failure(describe(path, error));
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    // Both results are taken before either is tested, so close always runs; a flush error is
    // reported ahead of a close error.
    const int flushError = fsync(fd) == 0 ? 0 : errno;
    const int closeError = close(fd) == 0 ? 0 : errno;
    if (flushError || closeError) return failure(describe(path, flushError ? flushError : closeError));
    return success();
}

}  // namespace

Status writeFileAtomically(const fs::path& path, std::string_view content) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return failure("cannot create " + path.parent_path().string() + ": " + ec.message());
    fs::path temporary = path;
    temporary += ".tmp";
    if (Status written = writeAndFlush(temporary, content); !written) {
        fs::remove(temporary, ec);
        return written;
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        const std::string error = "cannot replace " + path.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return failure(error);
    }
    return success();
}

}  // namespace oxbel::host
