#pragma once
// The one way a finished file reaches the user: the host saves it and the user is told where.
//
// Invariants:
// - The message names the folder the host really used, taken from the path it answers: the
//   Downloads folder as "Downloads", any other folder (home, when there is no Downloads folder)
//   by its full path. A save never claims a folder it did not use.
// - A failed save is not swallowed: its error text goes back to the caller to show and log.

#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/ports/file_saver.hpp"

namespace oxbel::exporting {

// The toast text: label + " saved to " + folder + note (the tax screen passes
// ". Open it in a browser to print"); or the host's error.
Result<std::string> saveForUser(ports::FileSaver& saver, std::string_view content,
                                std::string_view fileName, std::string_view label,
                                std::string_view note = {});

// The folder of a saved path as the message names it.
std::string savedFolderName(std::string_view path);

}  // namespace oxbel::exporting
