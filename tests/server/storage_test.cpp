// The receipts bucket: objects are kept byte for byte, never overwritten, listed 100 at a time.

#include <gtest/gtest.h>

#include <set>

#include "tests/server/support/sync_stack.hpp"

namespace oxbel::sync::testing {
namespace {

using nlohmann::json;

// Every object here sits under the account's own id folder, the only place the ownership tests
// allow.
std::string objectPath(const Account& a, const std::string& name) {
    return "/storage/v1/object/receipts/" + a.userId + "/" + name;
}

TEST(Storage, AnObjectIsKeptExactlyAndNeverOverwritten) {
    Account a = createAccount("storage");
    SyncClient c = a.client();
    // The length is given so the embedded zero byte and what follows it are kept: 4 raw bytes, a
    // space and binary (7), then CRLF (2), 13 in all.
    std::string bytes("\x01\x00\xff\x7f binary\r\n", 13);
    ASSERT_EQ(c.upload(objectPath(a, "tx-1-lq3k2-0a1b2c3d.jpg"), bytes).status, 200);
    // A second upload to the same name is refused with 409 and leaves the first bytes in place.
    Response again = c.upload(objectPath(a, "tx-1-lq3k2-0a1b2c3d.jpg"), "replacement");
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.json()["message"], "The resource already exists");
    Response read = c.get(objectPath(a, "tx-1-lq3k2-0a1b2c3d.jpg"));
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.body, bytes);
    EXPECT_EQ(c.get(objectPath(a, "missing.jpg")).status, 404);
}

TEST(Storage, ListingPagesByHundredsAndRemovalTakesAListOfPaths) {
    Account a = createAccount("listing");
    SyncClient c = a.client();
    std::set<std::string> names;
    for (int i = 0; i < 250; ++i) {
        std::string name = "tx-" + std::to_string(1000 + i) + "-k-00000000.jpg";
        names.insert(name);
        // Object i holds i + 1 bytes, so each listed size identifies its object.
        ASSERT_EQ(c.upload(objectPath(a, name), std::string(i + 1, 'x')).status, 200);
    }
    std::set<std::string> listed;
    std::vector<std::size_t> pageSizes;
    for (int offset = 0;; offset += 100) {
        Response page = c.post("/storage/v1/object/list/receipts", {{"prefix", a.userId}, {"limit", 100}, {"offset", offset}});
        ASSERT_EQ(page.status, 200) << page.body;
        json entries = page.json();
        pageSizes.push_back(entries.size());
        for (const json& e : entries) {
            std::string name = e["name"];
            listed.insert(name);
            // Names are tx- then a four-digit number from 1000, so substr(3, 4) recovers i.
            int i = std::stoi(name.substr(3, 4)) - 1000;
            EXPECT_EQ(e["metadata"]["size"], i + 1) << name;
        }
        if (entries.size() < 100) break;
    }
    // 250 objects at 100 per page: two full pages, then 50, and the short page ends the loop.
    EXPECT_EQ(pageSizes, (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_EQ(listed, names);
    // Asking for 1000 still returns 100, so the listing is capped at 100.
    EXPECT_EQ(c.post("/storage/v1/object/list/receipts", {{"prefix", a.userId + "/"}, {"limit", 1000}}).json().size(), 100u);

    json paths = json::array();
    for (int i = 0; i < 3; ++i) paths.push_back(a.userId + "/tx-" + std::to_string(1000 + i) + "-k-00000000.jpg");
    paths.push_back(a.userId + "/never-there.jpg");
    Response removed = c.del("/storage/v1/object/receipts", json{{"prefixes", paths}});
    ASSERT_EQ(removed.status, 200) << removed.body;
    // Only the three objects that existed are reported removed; the missing path does not make the
    // removal fail.
    EXPECT_EQ(removed.json().size(), 3u);
    EXPECT_EQ(c.get(objectPath(a, "tx-1000-k-00000000.jpg")).status, 404);
    // 250 − 3 = 247 remain, so offset 200 returns 47.
    EXPECT_EQ(c.post("/storage/v1/object/list/receipts", {{"prefix", a.userId}, {"limit", 100}, {"offset", 200}}).json().size(), 47u);
}

}  // namespace
}  // namespace oxbel::sync::testing
