// Deleting an account removes its receipt images only after the change is in the database. A
// process killed between the two must come back with no row pointing at a missing image: the
// images left behind belong to rows that are gone, and nothing refers to them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "core/json/value.hpp"
#include "tests/app/serving_process.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel {
namespace {

constexpr const char* kKillPoint = "OXBEL_TEST_KILL_BEFORE_RECEIPT_REMOVAL";

// A ledger where deleting "Old" takes two rows with receipts and leaves one elsewhere.
constexpr const char* kBackup = R"({"schemaVersion": 5,
  "accounts": [{"id": "old", "name": "Old"}, {"id": "keep", "name": "Keep"}],
  "transactions": [
    {"id": "t1", "date": "2025-01-01", "type": "expense", "amount": 5, "account": "old", "receipt": "receipt:r1.jpg"},
    {"id": "t2", "date": "2025-01-02", "type": "expense", "amount": 6, "account": "old", "receipt": "receipt:r2.jpg"},
    {"id": "t3", "date": "2025-01-03", "type": "expense", "amount": 7, "account": "keep", "receipt": "receipt:r3.jpg"}]})";

httplib::Result invoke(const ServingProcess& oxbel, const std::string& command, const json::Value& args) {
    return oxbel.client().Post("/invoke/" + command, {{"X-Oxbel-Token", oxbel.token()}}, json::stringify(args), "application/json");
}

void seed(const std::filesystem::path& data) {
    ServingProcess oxbel(data);
    auto restored = invoke(oxbel, "owner_restore", json::Object{{"text", kBackup}});
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->status, 200) << restored->body;
    for (const char* id : {"r1", "r2", "r3"}) {
        auto saved = invoke(oxbel, "save_receipt", json::Object{{"id", id}, {"data", "aGVsbG8="}});
        ASSERT_TRUE(saved && saved->status == 200);
    }
}

// The receipt references of the transactions stored and not deleted.
std::vector<std::string> storedReceipts(const ServingProcess& oxbel) {
    std::vector<std::string> refs;
    auto read = invoke(oxbel, "db_read", json::Object{});
    EXPECT_TRUE(read && read->status == 200);
    if (!read || read->status != 200) return refs;
    const json::Value text = *json::parse(read->body).value;
    const json::Value store = *json::parse(text.asString()).value;
    for (const json::Value& row : store["records"].asArray()) {
        if (row["collection"].asString() != "transactions" || !row["deleted_at"].isNull()) continue;
        const json::Value data = row["data"].isString() ? *json::parse(row["data"].asString()).value : row["data"];
        if (data["receipt"].isString()) refs.emplace_back(data["receipt"].asString());
    }
    return refs;
}

bool hasFile(const std::filesystem::path& data, std::string_view name) {
    return std::filesystem::exists(data / "receipts" / name);
}

TEST(DeletionCrash, AKillBetweenTheSaveAndTheFileRemovalLeavesNoRowPointingAtAMissingFile) {
    testing::TempFolder folder;
    const std::filesystem::path data = folder.path() / "data";
    seed(data);
    {
        setenv(kKillPoint, "1", 1);
        ServingProcess doomed(data);
        unsetenv(kKillPoint);
        auto answer = invoke(doomed, "account_delete", json::Object{{"accountId", "old"}, {"keep", false}});
        EXPECT_FALSE(answer && answer->status == 200) << "the process should have died before answering";
        const int status = doomed.stop();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
    }
    // The change reached the database before the kill; the files it orphaned are still there.
    EXPECT_TRUE(hasFile(data, "r1.jpg"));
    EXPECT_TRUE(hasFile(data, "r2.jpg"));

    ServingProcess again(data);
    auto view = invoke(again, "accounts_view", json::Object{});
    ASSERT_TRUE(view && view->status == 200);
    EXPECT_EQ(view->body.find("\"Old\""), std::string::npos) << view->body;
    const std::vector<std::string> refs = storedReceipts(again);
    EXPECT_EQ(refs, std::vector<std::string>{"receipt:r3.jpg"});
    for (const std::string& ref : refs) {
        SCOPED_TRACE(ref);
        ASSERT_TRUE(ref.starts_with("receipt:"));
        EXPECT_TRUE(hasFile(data, ref.substr(8)));  // every row's image is on the disk
    }
    auto kept = invoke(again, "read_receipt", json::Object{{"name", "r3.jpg"}});
    EXPECT_TRUE(kept && kept->status == 200);
}

TEST(DeletionCrash, WithoutACrashTheOrphanedImagesAreRemoved) {
    testing::TempFolder folder;
    const std::filesystem::path data = folder.path() / "data";
    seed(data);
    ServingProcess oxbel(data);
    auto answer = invoke(oxbel, "account_delete", json::Object{{"accountId", "old"}, {"keep", false}});
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_FALSE(hasFile(data, "r1.jpg"));
    EXPECT_FALSE(hasFile(data, "r2.jpg"));
    EXPECT_TRUE(hasFile(data, "r3.jpg"));
    // Nothing can be undone back to rows whose images are gone.
    auto undo = invoke(oxbel, "owner_undo", json::Object{});
    ASSERT_TRUE(undo && undo->status == 200);
    EXPECT_EQ(storedReceipts(oxbel), std::vector<std::string>{"receipt:r3.jpg"});
}

}  // namespace
}  // namespace oxbel
