/*
 * Wraps POSIX file calls into Status and Result values whose failure texts come from
 * describeFailure. FileDescriptor owns each descriptor, so every early return closes it. writeAll
 * serves both writeDurably and appendToFile. writeFileReplacing writes the whole content under the
 * partPath name with writeDurably, renames it over the target, then flushes the folder so that the
 * rename itself reaches the disk.
 */
#include "host/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace oxbel::host {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, reporting the failure a deferred write may only show here.
    std::error_code close() {
        const int rc = ::close(fd_);
        // The descriptor is marked closed before returning, so the destructor does not close the
        // same number a second time, even when close failed.
        fd_ = -1;
        return rc == 0 ? std::error_code() : lastError();
    }

private:
    int fd_;
};

std::error_code writeAll(int fd, std::string_view bytes) {
    // write may take fewer bytes than asked; the loop sends the rest and retries a call that a
    // signal interrupted.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Makes a rename inside `folder` survive a power cut. Not every file system can flush a folder;
// the rename itself has already happened, so a failure here is not the caller's failure.
void flushFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

Status writeDurably(const std::filesystem::path& file, std::string_view bytes) {
    // O_TRUNC empties a ".part" file left by an earlier crash, so no stale tail survives a shorter
    // write.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.valid()) return failure(describeFailure("cannot create", file, lastError()));
    if (auto ec = writeAll(fd.get(), bytes)) return failure(describeFailure("cannot write", file, ec));
    // The fsync before the rename is what makes the renamed file complete after a power cut.
    if (::fsync(fd.get()) != 0) return failure(describeFailure("cannot flush", file, lastError()));
    if (auto ec = fd.close()) return failure(describeFailure("cannot write", file, ec));
    return success();
}

}  // namespace

std::string describeFailure(std::string_view action, const std::filesystem::path& path, std::error_code ec) {
    return std::string(action) + " " + path.string() + ": " + ec.message();
}

Status ensureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return failure(describeFailure("cannot create the folder", folder, ec));
    return success();
}

Result<std::string> readFile(const std::filesystem::path& file) {
    using R = Result<std::string>;
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return R::failure(describeFailure("cannot read", file, lastError()));
    std::string bytes;
    // Reads in 64 KiB chunks until read answers 0, which marks the end of the file. An empty file
    // answers an empty string.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) return bytes;
        if (n < 0) {
            if (errno == EINTR) continue;
            return R::failure(describeFailure("cannot read", file, lastError()));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::filesystem::path partPath(const std::filesystem::path& target) {
    std::filesystem::path part = target;
    // Appends to the whole name rather than replacing the extension: "report.csv" becomes
    // "report.csv.part".
    part += ".part";
    return part;
}

Status writeFileReplacing(const std::filesystem::path& target, std::string_view bytes) {
    const std::filesystem::path part = partPath(target);
    std::error_code ignored;
    if (Status written = writeDurably(part, bytes); !written) {
        std::filesystem::remove(part, ignored);
        return written;
    }
    std::error_code ec;
    // rename replaces the target in one step on the same file system. That holds here because the
    // part file sits beside the target.
    std::filesystem::rename(part, target, ec);
    if (ec) {
        std::filesystem::remove(part, ignored);
        return failure(describeFailure("cannot replace", target, ec));
    }
    flushFolder(target.parent_path());
    return success();
}

Status appendToFile(const std::filesystem::path& file, std::string_view bytes) {
    // O_APPEND puts each write at the end even when another process appends too. Unlike
    // writeDurably, no fsync is made.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!fd.valid()) return failure(describeFailure("cannot open", file, lastError()));
    if (auto ec = writeAll(fd.get(), bytes)) return failure(describeFailure("cannot write", file, ec));
    if (auto ec = fd.close()) return failure(describeFailure("cannot write", file, ec));
    return success();
}

}  // namespace oxbel::host
