/*
 * Checks that creationStamp turns a file's creation time into a string of digits. The stamp stays
 * the same while the file is rewritten in place and changes when a renamed new file replaces it; a
 * missing file gives no stamp.
 */
#include "host/install_stamp.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

TEST(InstallStamp, StaysTheSameUntilTheFileIsReplaced) {
    testing::TempFolder temp;
    const auto file = temp / "oxbel";
    testing::writeText(file, "v1");
    auto first = creationStamp(file);
    // Some file systems record no creation time; there the test cannot say anything.
    if (!first) GTEST_SKIP() << "this file system keeps no creation time";
    EXPECT_EQ(first->find_first_not_of("0123456789"), std::string::npos) << *first;
    testing::writeText(file, "v1, rewritten in place");
    EXPECT_EQ(creationStamp(file), first);

    // The pause lets the replacement get a creation time distinct from the first file's.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    testing::writeText(temp / "oxbel.new", "v2");
    std::filesystem::rename(temp / "oxbel.new", file);
    auto replaced = creationStamp(file);
    ASSERT_TRUE(replaced);
    EXPECT_NE(*replaced, *first);
}

TEST(InstallStamp, NoFileMeansNoStamp) {
    EXPECT_EQ(creationStamp("/nonexistent/oxbel"), std::nullopt);
    // installStamp must give the same answer on repeated calls.
    EXPECT_EQ(installStamp(), installStamp());
}

}  // namespace
}  // namespace oxbel::host
