/*
 * Appends entries to the error log and exports both log files as one text. appendErrorLog rejects
 * oversized entries, ensures the logs folder, rotates a full log and appends the entry with a line
 * feed; exportErrorLog puts the old log before the current one.
 */
#include "host/error_log_writer.hpp"

#include <string>

#include "host/error_log.hpp"
#include "host/exports.hpp"
#include "host/files.hpp"

namespace oxbel::host {

namespace {

constexpr const char* kExportedLogName = "oxbel-error-log.txt";

void rotateIfFull(const std::filesystem::path& log, const std::filesystem::path& old) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(log, ec);
    // A missing log fails file_size and is not rotated; a log of exactly kErrorLogRotateBytes
    // still takes the append.
    if (ec || size <= kErrorLogRotateBytes) return;
    std::filesystem::rename(log, old, ec);  // a failed rotation only lets the log grow
}

}  // namespace

Status appendErrorLog(const std::filesystem::path& dataDir, std::string_view entry) {
    // The length is checked before the line feed is added.
    if (entry.size() > kMaxErrorLogEntryBytes)
        return failure("log entry too long: " + std::to_string(entry.size()) + " bytes, at most " +
                       std::to_string(kMaxErrorLogEntryBytes));
    const std::filesystem::path folder = dataDir / kLogFolder;
    if (Status s = ensureFolder(folder); !s) return s;
    const std::filesystem::path log = folder / kErrorLogName;
    rotateIfFull(log, folder / kOldErrorLogName);
    std::string line(entry);
    line += '\n';
    return appendToFile(log, line);
}

Result<std::filesystem::path> exportErrorLog(const std::filesystem::path& dataDir) {
    using R = Result<std::filesystem::path>;
    const std::filesystem::path folder = dataDir / kLogFolder;
    if (Status s = ensureFolder(folder); !s) return R::failure(s.error());
    auto old = readFile(folder / kOldErrorLogName);
    auto current = readFile(folder / kErrorLogName);
    // An unreadable old log adds nothing; an unreadable current log is replaced by "no errors
    // logged", so the export always has text.
    std::string text = old ? *old : std::string();
    text += current ? *current : std::string("no errors logged");
    return writeExportFile(kExportedLogName, text);
}

}  // namespace oxbel::host
