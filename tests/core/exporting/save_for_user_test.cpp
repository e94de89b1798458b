/*
 * Checks saveForUser, which passes the content and file name to a ports::FileSaver. It turns the
 * path the saver returns into a message naming the folder, or passes the saver's failure back
 * unchanged. FakeSaver records what it was given and replies with a fixed Result.
 */
#include "core/exporting/save_for_user.hpp"

#include <gtest/gtest.h>

namespace oxbel::exporting {
namespace {

class FakeSaver : public ports::FileSaver {
public:
    explicit FakeSaver(Result<std::string> answer) : answer_(std::move(answer)) {}
    Result<std::string> saveFile(std::string_view content, std::string_view fileName) override {
        content_ = content;
        fileName_ = fileName;
        return answer_;
    }
    std::string content_, fileName_;

private:
    Result<std::string> answer_;
};

TEST(SaveForUser, NamesTheFolderTheHostUsed) {
    struct Row { const char* path; const char* message; };
    // A parent folder named Downloads is reported by that name alone, with either slash style. Any
    // other parent folder is shown as a full path, and a file at the root reports "/".
    const Row rows[] = {
        {"/home/ann/Downloads/oxbel.csv", "Transactions saved to Downloads"},
        {"/home/ann/oxbel.csv", "Transactions saved to /home/ann"},
        {"C:\\Users\\Ann\\Downloads\\oxbel.csv", "Transactions saved to Downloads"},
        {"/oxbel.csv", "Transactions saved to /"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        FakeSaver saver{std::string(row.path)};
        auto message = saveForUser(saver, "a,b\r\n", "oxbel.csv", "Transactions");
        ASSERT_TRUE(message);
        EXPECT_EQ(message.value(), row.message);
        EXPECT_EQ(saver.content_, "a,b\r\n");
        EXPECT_EQ(saver.fileName_, "oxbel.csv");
    }
    // The optional fifth argument is appended after the folder name.
    FakeSaver tax{std::string("/home/ann/Downloads/tax.html")};
    EXPECT_EQ(saveForUser(tax, "<p>", "tax.html", "Tax summary", ". Open it in a browser to print").value(),
              "Tax summary saved to Downloads. Open it in a browser to print");
}

TEST(SaveForUser, AFailedSaveReachesTheCaller) {
    FakeSaver saver{Result<std::string>::failure("invalid filename")};
    auto message = saveForUser(saver, "x", "../x.csv", "Export");
    ASSERT_FALSE(message);
    EXPECT_EQ(message.error(), "invalid filename");
}

}  // namespace
}  // namespace oxbel::exporting
