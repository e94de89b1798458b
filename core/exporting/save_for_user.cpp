/*
 * Saves content through the FileSaver port and turns the saved path into the message shown to the
 * user, naming the folder rather than the file.
 */
#include "core/exporting/save_for_user.hpp"

namespace oxbel::exporting {

// A bare name with no separator is returned whole, and "/a.csv" gives "/". A folder whose last
// part is exactly "Downloads" is named just "Downloads"; any other is shown as its full path, e.g.
// "/home/x/Reports".
std::string savedFolderName(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) return std::string(path);
    std::string_view folder = path.substr(0, slash == 0 ? 1 : slash);
    std::size_t parent = folder.find_last_of("/\\");
    std::string_view last = parent == std::string_view::npos ? folder : folder.substr(parent + 1);
    return last == "Downloads" ? std::string(last) : std::string(folder);
}

Result<std::string> saveForUser(ports::FileSaver& saver, std::string_view content,
                                std::string_view fileName, std::string_view label,
                                std::string_view note) {
    Result<std::string> path = saver.saveFile(content, fileName);
    // A failed save is returned unchanged, error included.
    if (!path) return path;
    return std::string(label) + " saved to " + savedFolderName(path.value()) + std::string(note);
}

}  // namespace oxbel::exporting
