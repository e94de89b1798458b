/*
 * Finds the folder that exported files go to, and writes them there. writeExportFile checks the
 * name, then asks exportFolder for the folder, then replaces the file through writeFileReplacing.
 * exportFolder starts from the home folder and reads user-dirs.dirs under the config folder.
 * downloadFolderFromUserDirs scans that text line by line with downloadFolderFromLine. Each parse
 * step there uses skipBlanks and consume, and each one shrinks the same view from the front.
 */
#include "host/exports.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/file_names.hpp"
#include "host/files.hpp"

namespace oxbel::host {

namespace {

constexpr std::string_view kDownloadKey = "XDG_DOWNLOAD_DIR";
constexpr std::string_view kHomeVariable = "$HOME";

// An empty variable counts as unset, so HOME="" falls through to the password database.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

Result<std::filesystem::path> homeFolder() {
    using R = Result<std::filesystem::path>;
    if (auto home = environment("HOME")) return std::filesystem::path(*home);
    // The password database is asked only when HOME gives nothing. A lookup that fails, or that
    // finds no non-empty home folder, answers the failure text.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return std::filesystem::path(found->pw_dir);
    return R::failure("cannot find the home folder: HOME is not set and the user has no home folder");
}

std::filesystem::path configFolder(const std::filesystem::path& home) {
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require, which leaves
    // "~/.config".
    if (auto config = environment("XDG_CONFIG_HOME"); config && std::filesystem::path(*config).is_absolute())
        return *config;
    return home / ".config";
}

void skipBlanks(std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

bool consume(std::string_view& s, std::string_view prefix) {
    if (!s.starts_with(prefix)) return false;
    s.remove_prefix(prefix.size());
    return true;
}

// One line of user-dirs.dirs: XDG_DOWNLOAD_DIR="$HOME/Downloads" or XDG_DOWNLOAD_DIR="/abs/path",
// with backslash escapes inside the quotes. Anything else defines nothing.
std::optional<std::filesystem::path> downloadFolderFromLine(std::string_view line,
                                                            const std::filesystem::path& home) {
    skipBlanks(line);
    if (!consume(line, kDownloadKey)) return std::nullopt;
    skipBlanks(line);
    if (!consume(line, "=")) return std::nullopt;
    skipBlanks(line);
    if (!consume(line, "\"")) return std::nullopt;
    // After "$HOME" only "/" or the closing quote may follow: "$HOME/Downloads" and "$HOME" pass,
    // while "$HOMEDL" defines nothing.
    const bool underHome = consume(line, kHomeVariable);
    if (underHome && !consume(line, "/") && !line.starts_with("\"")) return std::nullopt;
    if (!underHome && !line.starts_with("/")) return std::nullopt;
    std::string value;
    // Copies up to the first unescaped quote. A backslash makes the next byte literal, so an
    // escaped quote stays in the value; a backslash at the very end of the line is kept as it is.
    for (std::size_t i = 0; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    if (!underHome) return std::filesystem::path(value);
    // Both "$HOME" and "$HOME/" leave the value empty and answer home itself; "$HOME/Downloads"
    // answers home / "Downloads".
    return value.empty() ? home : home / value;
}

}  // namespace

std::optional<std::filesystem::path> downloadFolderFromUserDirs(std::string_view userDirsText,
                                                                const std::filesystem::path& home) {
    std::optional<std::filesystem::path> folder;
    while (!userDirsText.empty()) {
        const std::size_t end = userDirsText.find('\n');
        // substr(0, npos) takes a last line that has no line feed. Each later definition replaces
        // the earlier one.
        if (auto defined = downloadFolderFromLine(userDirsText.substr(0, end), home)) folder = defined;
        userDirsText.remove_prefix(end == std::string_view::npos ? userDirsText.size() : end + 1);
    }
    return folder;
}

Result<std::filesystem::path> exportFolder() {
    auto home = homeFolder();
    if (!home) return home;
    auto userDirs = readFile(configFolder(*home) / "user-dirs.dirs");
    // An unreadable or missing user-dirs.dirs is not an error; the home folder is used instead.
    if (!userDirs) return home;
    auto downloads = downloadFolderFromUserDirs(*userDirs, *home);
    std::error_code ec;
    // A named folder that does not exist, or whose check fails, also falls back to home.
    if (downloads && std::filesystem::is_directory(*downloads, ec)) return *downloads;
    return home;
}

Result<std::filesystem::path> writeExportFile(std::string_view fileName, std::string_view content) {
    using R = Result<std::filesystem::path>;
    if (!isValidExportFileName(fileName)) return R::failure("invalid filename");
    auto folder = exportFolder();
    if (!folder) return folder;
    const std::filesystem::path file = *folder / fileName;
    if (Status s = writeFileReplacing(file, content); !s) return R::failure(s.error());
    return file;
}

}  // namespace oxbel::host
