/*
 * Checks that window geometry saved in a data folder loads back unchanged, and how
 * `loadWindowState` treats each kind of stored text in window-state.json.
 */
#include "app/window_state.hpp"

#include <gtest/gtest.h>


#include "tests/host/temp_folder.hpp"

namespace oxbel::app {
namespace {

TEST(WindowState, SavedGeometryComesBack) {
    testing::TempFolder data;
    // A negative x is a real position and must survive the round trip.
    const WindowState moved{1400, 900, WindowPosition{-20, 35}, true};
    ASSERT_TRUE(saveWindowState(data.path(), moved));
    EXPECT_EQ(loadWindowState(data.path()), moved);

    const WindowState placedBySystem{1300, 700, std::nullopt, false};
    ASSERT_TRUE(saveWindowState(data.path(), placedBySystem));
    EXPECT_EQ(loadWindowState(data.path()), placedBySystem);
}

TEST(WindowState, StoredTextIsTrustedOnlyAsFarAsItIsSound) {
    struct Row { const char* name; const char* text; WindowState expected; };
    const WindowState firstRun;
    // A size below the minimum is raised to 1120 by 660; unreadable text, a missing or fractional
    // size, or a missing file gives the first-run defaults. A position with only x is dropped
    // while the size is kept.
    const std::vector<Row> rows = {
        {"below the minimum", R"({"width":300,"height":200,"maximized":false})", {1120, 660, std::nullopt, false}},
        {"not JSON", "{width", firstRun},
        {"size missing", R"({"x":1,"y":2})", firstRun},
        {"fractional size", R"({"width":1300.5,"height":800})", firstRun},
        {"position half given", R"({"width":1300,"height":800,"x":4})", {1300, 800, std::nullopt, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::TempFolder data;
        testing::writeText(data.path() / "window-state.json", row.text);
        EXPECT_EQ(loadWindowState(data.path()), row.expected);
    }
    testing::TempFolder empty;
    EXPECT_EQ(loadWindowState(empty.path()), firstRun);
}

}  // namespace
}  // namespace oxbel::app
