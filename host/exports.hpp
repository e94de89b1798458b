#pragma once
// Files written for the user: reports, spreadsheets, the full backup, the error log. They go to
// the export folder under names the page chooses, after the export file name rule.
//
// Invariants:
// - The export folder is the XDG Downloads folder as "$XDG_CONFIG_HOME/user-dirs.dirs" (default
//   "~/.config/user-dirs.dirs") defines it, the way `xdg-user-dir DOWNLOAD` reads it; when that
//   file does not name one, or the folder it names does not exist, it is the home folder.
// - An exported file replaces one of the same name only when completely written (files.hpp).

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::host {

// The Downloads folder that the text of a user-dirs.dirs file defines (XDG_DOWNLOAD_DIR, "$HOME"
// expanded to `home`; the last definition wins), or nothing when it defines none.
std::optional<std::filesystem::path> downloadFolderFromUserDirs(std::string_view userDirsText,
                                                                const std::filesystem::path& home);

// Reads $HOME (else the password database) and $XDG_CONFIG_HOME.
Result<std::filesystem::path> exportFolder();

// Writes `content` as `fileName` in the export folder and answers the file's full path. Fails
// with "invalid filename" unless the name passes the export file name rule.
Result<std::filesystem::path> writeExportFile(std::string_view fileName, std::string_view content);

}  // namespace oxbel::host
