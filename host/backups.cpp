/*
 * Keeps dated copies of the ledger in a folder under the data directory. saveBackup writes one
 * file per date and then trims the folder, while backupDates and readBackup read them back. Every
 * entry point checks the date with isValidBackupDate before building a file name from it.
 * listBackups is the single scan that both trimming and listing use, sorted by full path, which
 * orders the backups by their date text.
 */
#include "host/backups.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/utf8.hpp"
#include "host/file_names.hpp"
#include "host/files.hpp"

namespace oxbel::host {

namespace {

constexpr std::string_view kBackupPrefix = "oxbel-backup-";
constexpr std::string_view kBackupSuffix = ".json";

bool isBackupName(const std::string& name) {
    // A name needs both the prefix and the ".json" suffix; the UTF-8 check keeps names that are
    // not valid text out of the list.
    return name.starts_with(kBackupPrefix) && name.ends_with(kBackupSuffix) && text::isValidUtf8(name);
}

// The backups in `folder`, oldest date first. Entries that cannot be read are skipped.
Result<std::vector<std::filesystem::path>> listBackups(const std::filesystem::path& folder) {
    using R = Result<std::vector<std::filesystem::path>>;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return R::failure(describeFailure("cannot list", folder, ec));
    std::vector<std::filesystem::path> backups;
    // increment reports errors through ec instead of throwing, so ec is checked at the top of each
    // pass and once more after the loop.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return R::failure(describeFailure("cannot list", folder, ec));
        std::error_code typeError;
        // Anything that is not a regular file, or whose type cannot be read, is skipped instead of
        // failing the whole listing.
        if (!it->is_regular_file(typeError) || typeError) continue;
        if (isBackupName(it->path().filename().string())) backups.push_back(it->path());
    }
    if (ec) return R::failure(describeFailure("cannot list", folder, ec));
    std::sort(backups.begin(), backups.end());
    return backups;
}

// Removes the oldest backups until 14 remain; a file that cannot be removed is passed over.
Status trimBackups(const std::filesystem::path& folder) {
    auto backups = listBackups(folder);
    if (!backups) return failure(backups.error());
    std::size_t remaining = backups->size();
    for (const auto& backup : *backups) {
        // With 20 backups the loop removes the six oldest and stops once 14 remain; a removal that
        // fails still counts down, so that file stays in the folder.
        if (remaining <= kBackupsKept) break;
        std::error_code ignored;
        std::filesystem::remove(backup, ignored);
        --remaining;
    }
    return success();
}

std::filesystem::path backupFile(const std::filesystem::path& folder, std::string_view date) {
    return folder / (std::string(kBackupPrefix) + std::string(date) + std::string(kBackupSuffix));
}

}  // namespace

Result<std::filesystem::path> saveBackup(const std::filesystem::path& dataDir, std::string_view content,
                                         std::string_view date) {
    using R = Result<std::filesystem::path>;
    if (!isValidBackupDate(date)) return R::failure("invalid date");
    const std::filesystem::path folder = dataDir / kBackupFolder;
    if (Status s = ensureFolder(folder); !s) return R::failure(s.error());
    const std::filesystem::path file = backupFile(folder, date);
    // A backup of the same date is replaced in place; trimming runs only after the new file
    // exists, so it counts toward the 14.
    if (Status s = writeFileReplacing(file, content); !s) return R::failure(s.error());
    if (Status s = trimBackups(folder); !s) return R::failure(s.error());
    return file;
}

Result<std::vector<std::string>> backupDates(const std::filesystem::path& dataDir) {
    using R = Result<std::vector<std::string>>;
    const std::filesystem::path folder = dataDir / kBackupFolder;
    std::error_code ec;
    // A folder that does not exist, or whose existence cannot be checked, answers an empty list
    // instead of an error.
    if (!std::filesystem::exists(folder, ec)) return std::vector<std::string>{};
    auto backups = listBackups(folder);
    if (!backups) return R::failure(backups.error());
    std::vector<std::string> dates;
    // Walking the sorted list backwards gives newest first. The date is the text between prefix
    // and suffix, and a name whose middle fails the date rule is left out.
    for (auto it = backups->rbegin(); it != backups->rend(); ++it) {
        std::string name = it->filename().string();
        std::string date = name.substr(kBackupPrefix.size(), name.size() - kBackupPrefix.size() - kBackupSuffix.size());
        if (isValidBackupDate(date)) dates.push_back(std::move(date));
    }
    return dates;
}

Result<std::string> readBackup(const std::filesystem::path& dataDir, std::string_view date) {
    if (!isValidBackupDate(date)) return Result<std::string>::failure("invalid date");
    // The date is checked before it becomes part of a path.
    return readFile(backupFile(dataDir / kBackupFolder, date));
}

}  // namespace oxbel::host
