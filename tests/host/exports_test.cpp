/*
 * Tests where exported files land. downloadFolderFromUserDirs reads the text of a user-dirs.dirs
 * file for XDG_DOWNLOAD_DIR and needs no disk access. exportFolder uses that folder only when it
 * exists and otherwise falls back to the home folder, reading the file from XDG_CONFIG_HOME or
 * from .config under home. writeExportFile writes into the chosen folder under a single plain file
 * name.
 */
#include "host/exports.hpp"

#include <gtest/gtest.h>

#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

using testing::TempFolder;

TEST(Exports, DownloadFolderIsReadAsXdgUserDirReadsIt) {
    // A fixed home keeps the expected paths plain strings, since the parser takes home as an
    // argument.
    const std::filesystem::path home = "/home/sam";
    struct Row { const char* name; const char* text; const char* folder; };
    const Row rows[] = {
        {"usual",
         "# written by "
         "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n",
         "/home/sam/Downloads"},
        {"localised, with blanks", "  XDG_DOWNLOAD_DIR = \"$HOME/Téléchargements\"",
         "/home/sam/Téléchargements"},
        {"absolute", "XDG_DOWNLOAD_DIR=\"/data/dl\"", "/data/dl"},
        {"escapes", R"(XDG_DOWNLOAD_DIR="$HOME/my \"dl\" \$x")", "/home/sam/my \"dl\" $x"},
        {"home itself", "XDG_DOWNLOAD_DIR=\"$HOME/\"", "/home/sam"},
        {"last definition wins", "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"", "/home/sam/b"},
        {"relative is not allowed", "XDG_DOWNLOAD_DIR=\"Downloads\"", ""},
        {"another variable's name", "XDG_DOWNLOAD_DIRS=\"$HOME/x\"\nXDG_DOWNLOAD_DIRX=\"/x\"", ""},
        {"commented out", "#XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"", ""},
        {"unquoted", "XDG_DOWNLOAD_DIR=$HOME/Downloads", ""},
        {"other home variable", "XDG_DOWNLOAD_DIR=\"$HOMEDIR/x\"", ""},
        {"empty file", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto folder = downloadFolderFromUserDirs(row.text, home);
        // An empty string stands for no folder found.
        EXPECT_EQ(folder.value_or("").string(), row.folder);
    }
}

TEST(Exports, ExportFolderIsDownloadsWhenItExistsElseHome) {
    testing::TempHome home;
    EXPECT_EQ(*exportFolder(), home.path()) << "no user-dirs.dirs";

    testing::writeText(home / ".config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    // A folder named in the file but missing falls back to home; the next assertion passes only
    // once the folder exists.
    EXPECT_EQ(*exportFolder(), home.path()) << "named but missing";

    std::filesystem::create_directory(home / "Downloads");
    EXPECT_EQ(*exportFolder(), home / "Downloads");
}

TEST(Exports, ConfigFolderComesFromXdgConfigHome) {
    testing::TempHome home;
    TempFolder config;
    testing::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().string());
    // The download entry names the config folder itself, which exists, so it is chosen.
    testing::writeText(config / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + config.path().string() + "\"\n");
    EXPECT_EQ(*exportFolder(), config.path());
}

TEST(Exports, FileIsWrittenOnlyUnderAValidName) {
    testing::TempHome home;
    auto written = writeExportFile("report.csv", "a,b\n");
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, home / "report.csv");
    // Writing the same name again replaces the content.
    ASSERT_TRUE(writeExportFile("report.csv", "c,d\n"));
    EXPECT_EQ(testing::readText(*written), "c,d\n");

    // The snapshot covers the whole root above home, so a name that escaped home through ".."
    // would still show up as a change.
    const auto before = testing::snapshot(home.root().path());
    // Each of these names is refused: a path separator, a colon, a leading pair of dots, an empty
    // name, a control character, and a parent reference.
    for (const char* name : {"a/b.csv", "c:report.csv", "..hidden", "", "tab\tname.csv", "../escape.csv"}) {
        SCOPED_TRACE(name);
        auto refused = writeExportFile(name, "x");
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), "invalid filename");
    }
    EXPECT_EQ(testing::snapshot(home.root().path()), before);
}

}  // namespace
}  // namespace oxbel::host
