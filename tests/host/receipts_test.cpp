/*
 * Tests receipt images kept in a receipts folder under the data directory. saveReceipt decodes
 * bare base64 or a data URL, writes <id>.jpg and returns a "receipt:" reference, and readReceipt
 * returns the bytes as a JPEG data URL. Saving the same content again does not rewrite the file;
 * saving different content under the same name is refused. Bad names are refused by save, read and
 * delete alike, delete succeeds without a file, and purgeReceipts clears receipts and backups and
 * compacts the database.
 */
#include "host/receipts.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/text/base64.hpp"
#include "host/record_store.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

using testing::TempFolder;

// Both parts give explicit lengths so the embedded NUL byte stays part of the image.
const std::string kImage = std::string("\xff\xd8\xff\xe0", 4) + std::string("JFIF\0body", 9);
// Shares the first three bytes with kImage but differs after them, so it counts as a different
// image under the same name.
const std::string kOtherImage = std::string("\xff\xd8\xff\xe1", 4) + "other";

TEST(Receipts, SavedImageReadsBackAsADataUrl) {
    TempFolder temp;
    auto reference = saveReceipt(temp.path(), "0lq2x8w1k3ab", text::encodeBase64(kImage));
    ASSERT_TRUE(reference) << reference.error();
    EXPECT_EQ(*reference, "receipt:0lq2x8w1k3ab.jpg");
    EXPECT_EQ(testing::readText(temp / "receipts" / "0lq2x8w1k3ab.jpg"), kImage);
    // No leftover ".part" file may remain after a successful save.
    EXPECT_FALSE(std::filesystem::exists(temp / "receipts" / "0lq2x8w1k3ab.jpg.part"));

    auto url = readReceipt(temp.path(), "0lq2x8w1k3ab.jpg");
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(*url, "data:image/jpeg;base64," + text::encodeBase64(kImage));
}

// The data URL prefix is removed before decoding, so both forms give identical files.
TEST(Receipts, DataUrlAndBareBase64WriteTheSameFile) {
    TempFolder a, b;
    ASSERT_TRUE(saveReceipt(a.path(), "r1", "data:image/jpeg;base64," + text::encodeBase64(kImage)));
    ASSERT_TRUE(saveReceipt(b.path(), "r1", text::encodeBase64(kImage)));
    EXPECT_EQ(testing::readText(a / "receipts" / "r1.jpg"), testing::readText(b / "receipts" / "r1.jpg"));
}

TEST(Receipts, ExistingImageIsNeverOverwritten) {
    TempFolder temp;
    const auto file = temp / "receipts" / "r1.jpg";
    ASSERT_TRUE(saveReceipt(temp.path(), "r1", text::encodeBase64(kImage)));
    struct stat first {};
    ::stat(file.c_str(), &first);

    auto same = saveReceipt(temp.path(), "r1", text::encodeBase64(kImage));
    ASSERT_TRUE(same) << same.error();
    EXPECT_EQ(*same, "receipt:r1.jpg");
    struct stat second {};
    ::stat(file.c_str(), &second);
    // An unchanged inode shows that the identical image was not written again.
    EXPECT_EQ(second.st_ino, first.st_ino) << "the same image was written again";

    auto different = saveReceipt(temp.path(), "r1", text::encodeBase64(kOtherImage));
    ASSERT_FALSE(different);
    EXPECT_EQ(different.error(), "receipt_conflict: a different image already has this name");
    // The conflict leaves the first image's bytes in place.
    EXPECT_EQ(testing::readText(file), kImage);
}

TEST(Receipts, BadNamesAndMissingFilesGetTheirTexts) {
    TempFolder temp;
    // A file just outside the receipts folder is the target that "../secret.jpg" would reach if
    // traversal were allowed.
    testing::writeText(temp / "secret.jpg", "outside the receipts folder");
    struct Row { const char* name; const char* error; };
    const Row rows[] = {
        {"../secret.jpg", "invalid receipt name"},
        {"a b.jpg", "invalid receipt name"},
        {"", "invalid receipt name"},
        {"nothing-here.jpg", "receipt_not_found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto url = readReceipt(temp.path(), row.name);
        ASSERT_FALSE(url);
        EXPECT_EQ(url.error(), row.error);
    }
    // Delete and save check names too; saving "../secret" would otherwise write outside the
    // folder.
    EXPECT_EQ(deleteReceipt(temp.path(), "../secret.jpg").error(), "invalid receipt name");
    EXPECT_EQ(saveReceipt(temp.path(), "../secret", text::encodeBase64(kImage)).error(),
              "invalid receipt name");
    EXPECT_TRUE(std::filesystem::exists(temp / "secret.jpg"));
}

TEST(Receipts, ImageThatIsNotBase64CreatesNothing) {
    TempFolder temp;
    auto reference = saveReceipt(temp.path(), "r1", "data:image/jpeg;base64,not base64!!");
    ASSERT_FALSE(reference);
    // The position counts from 0 within the base64 payload after the prefix: in "not base64!!"
    // index 3 is the space.
    EXPECT_EQ(reference.error(), "invalid base64: unexpected character at position 3");
    // A failed decode creates nothing, not even the receipts folder.
    EXPECT_TRUE(testing::snapshot(temp.path()).empty());
}

TEST(Receipts, DeletingIsDoneEvenWhenThereIsNoFile) {
    TempFolder temp;
    ASSERT_TRUE(saveReceipt(temp.path(), "r1", text::encodeBase64(kImage)));
    EXPECT_TRUE(deleteReceipt(temp.path(), "r1.jpg"));
    EXPECT_FALSE(std::filesystem::exists(temp / "receipts" / "r1.jpg"));
    // Deleting again, or deleting a name never saved, still counts as success.
    EXPECT_TRUE(deleteReceipt(temp.path(), "r1.jpg"));
    EXPECT_TRUE(deleteReceipt(temp.path(), "never-saved.jpg"));
}

TEST(Receipts, PurgeRemovesReceiptsAndBackupsAndCompactsTheDatabase) {
    TempFolder temp;
    RecordStore store(temp.path());
    // A stored setting checks that purging leaves the records themselves in place.
    auto patch = parsePatch(R"({"settings":{"kept":"1"}})");
    ASSERT_TRUE(store.write(*patch));
    ASSERT_TRUE(saveReceipt(temp.path(), "r1", text::encodeBase64(kImage)));
    testing::writeText(temp / "backups" / "oxbel-backup-2024-01-01.json", "{}");
    testing::writeText(temp / "logs" / "errors.log", "line\n");

    Status purged = purgeReceipts(temp.path(), store);
    ASSERT_TRUE(purged) << purged.error();
    EXPECT_FALSE(std::filesystem::exists(temp / "receipts"));
    EXPECT_FALSE(std::filesystem::exists(temp / "backups"));
    EXPECT_EQ(testing::readText(temp / "logs" / "errors.log"), "line\n");
    // The write-ahead log is left at zero bytes after the purge, and the logs folder is kept.
    EXPECT_EQ(std::filesystem::file_size(temp / "oxbel.db-wal"), 0u);
    EXPECT_FALSE(*store.isEmpty());
}

}  // namespace
}  // namespace oxbel::host
