/*
 * Reads and writes the window's geometry as a JSON object in the data directory. Loading starts
 * from a default WindowState and keeps those defaults unless the file parses and its width and
 * height are both valid whole numbers. Those two are then raised to the minimum size, and a
 * position is taken only when both x and y are valid. Saving writes width, height, x and y when a
 * position is present, and maximized, after making sure the folder exists.
 */
#include "app/window_state.hpp"

#include <algorithm>

#include "core/json/value.hpp"
#include "host/files.hpp"

namespace oxbel::app {

namespace {

std::filesystem::path stateFile(const std::filesystem::path& dataDir) { return dataDir / "window-state.json"; }

// Whole numbers within a screen's reach; anything else is not a stored geometry.
std::optional<int> coordinate(const json::Value& value) {
    if (!value.isNumber()) return std::nullopt;
    const double n = value.asNumber();
    // A value must be whole and within ±100000: 1280 passes, while 1280.5 and 200000 do not. The
    // bound also keeps the cast to int in range.
    if (n != static_cast<double>(static_cast<long long>(n)) || n < -100000 || n > 100000) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

WindowState loadWindowState(const std::filesystem::path& dataDir) {
    WindowState state;
    Result<std::string> text = host::readFile(stateFile(dataDir));
    if (!text) return state;
    auto parsed = json::parse(*text);
    if (!parsed) return state;
    const json::Value& stored = *parsed.value;
    const auto width = coordinate(stored["width"]), height = coordinate(stored["height"]);
    if (!width || !height) return state;
    // Stored sizes below the minimum are raised to it, never kept smaller.
    state.width = std::max(*width, kMinimumWidth);
    state.height = std::max(*height, kMinimumHeight);
    if (auto x = coordinate(stored["x"]), y = coordinate(stored["y"]); x && y) state.position = WindowPosition{*x, *y};
    state.maximized = stored["maximized"].asBool();
    return state;
}

Status saveWindowState(const std::filesystem::path& dataDir, const WindowState& state) {
    json::Object members{{"width", state.width}, {"height", state.height}};
    if (state.position) {
        members.push_back({"x", state.position->x});
        members.push_back({"y", state.position->y});
    }
    members.push_back({"maximized", state.maximized});
    // The folder is created before the write, and either failure is returned as it is.
    if (Status folder = host::ensureFolder(dataDir); !folder) return folder;
    return host::writeFileReplacing(stateFile(dataDir), json::stringify(json::Value(std::move(members))));
}

}  // namespace oxbel::app
