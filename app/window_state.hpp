#pragma once
// The main window's size, position and maximised state, saved in "window-state.json" in the data
// directory when the window closes and restored at the next start.
//
// Invariants:
// - A restored size is never below the window's minimum (1120 × 660); a missing or malformed file
//   gives the first-run state: 1280 × 820, position left to the system, not maximised.
// - The size and position are those of the normal (not maximised) window, so un-maximising after
//   a restart returns to them.

#include <filesystem>
#include <optional>

#include "core/base/result.hpp"

namespace oxbel::app {

inline constexpr int kDefaultWidth = 1280;
inline constexpr int kDefaultHeight = 820;
inline constexpr int kMinimumWidth = 1120;
inline constexpr int kMinimumHeight = 660;

struct WindowPosition {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPosition&) const = default;
};

struct WindowState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    std::optional<WindowPosition> position;  // none: the system chooses
    bool maximized = false;
    bool operator==(const WindowState&) const = default;
};

WindowState loadWindowState(const std::filesystem::path& dataDir);
Status saveWindowState(const std::filesystem::path& dataDir, const WindowState& state);

}  // namespace oxbel::app
