// Pulling a large ledger back in pages: every row once, intact, in a stable order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "tests/server/support/sync_stack.hpp"

namespace oxbel::sync::testing {
namespace {

using nlohmann::json;

// Builds the same row for index i every time, so a row read back can be compared with a freshly
// rebuilt one. For i = 10: collection accounts (10 % 5 == 0), day field 4 (1 + 10 % 7), data of 40
// 'k' characters ('a' + 10), and deleted_at null since 10 % 11 != 0.
json recordRow(int i) {
    // Many rows share an update time, so only the tie-break keeps pages apart.
    char stamp[32];
    // Only seven distinct stamps exist, so 1500 rows put about 214 on each.
    std::snprintf(stamp, sizeof stamp, "2026-03-%02dT10:00:00.000Z", 1 + i % 7);
    return {{"id", "rec-" + std::to_string(i)},
            {"collection", i % 5 == 0 ? "accounts" : "transactions"},
            {"data", {{"v", 1}, {"iv", "iv-" + std::to_string(i)}, {"data", std::string(40, static_cast<char>('a' + i % 26))}}},
            {"updated_at", stamp},
            {"deleted_at", i % 11 == 0 ? json("2026-03-09T00:00:00.000Z") : json(nullptr)}};
}

TEST(Paging, FifteenHundredRecordsComeBackIntactAcrossPages) {
    Account a = createAccount("paging");
    SyncClient c = a.client();
    const int total = 1500;
    // Written in three batches of 500, each an upsert on user_id,id.
    for (int start = 0; start < total; start += 500) {
        json slice = json::array();
        for (int i = start; i < start + 500; ++i) slice.push_back(recordRow(i));
        Response written = c.post("/rest/v1/records?on_conflict=user_id,id", slice, "resolution=merge-duplicates");
        ASSERT_EQ(written.status, 201) << written.body;
    }
    // Another user's rows must not leak into the pages.
    createAccount("paging-other").client().post("/rest/v1/records", json::array({recordRow(1)}));

    // A large page, a size that divides the total, and a small odd size that leaves a partial last
    // page.
    for (int pageSize : {1000, 500, 7}) {
        SCOPED_TRACE(pageSize);
        std::map<std::string, json> seen;
        int pages = 0;
        // Offset paging stops at the first page shorter than pageSize, so a total that divides
        // evenly costs one extra, empty page.
        for (int offset = 0;; offset += pageSize) {
            Response page = c.get("/rest/v1/records?select=id,collection,data,updated_at,deleted_at&order=updated_at.asc&limit=" +
                                  std::to_string(pageSize) + "&offset=" + std::to_string(offset));
            ASSERT_EQ(page.status, 200) << page.body;
            json rows = page.json();
            ++pages;
            for (const json& row : rows) {
                // emplace reports a repeated id, which would show rows shifting between pages
                // where many share an updated_at.
                EXPECT_TRUE(seen.emplace(row["id"].get<std::string>(), row).second) << "repeated " << row["id"];
            }
            if (static_cast<int>(rows.size()) < pageSize) break;
        }
        // Worked numbers: 1000 gives 1 + 1 = 2 pages (1000, then 500); 500 gives 3 + 1 = 4, the
        // last empty; 7 gives 214 + 1 = 215, the last holding 2 rows.
        EXPECT_EQ(pages, total / pageSize + 1);
        // ASSERT so the loop below never reads an id that was not seen; seen[...] would insert a
        // null entry for it.
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(total));
        for (int i = 0; i < total; ++i) {
            json expected = recordRow(i);
            const json& got = seen["rec-" + std::to_string(i)];
            EXPECT_EQ(got, expected) << i;
        }
    }
}

// Encodes every byte that is not an ASCII letter or digit as %XX, so the value survives the query
// string: a b becomes a%20b, and a%2Fb becomes a%252Fb, so the server sees a literal percent sign.
// A multibyte character is encoded byte by byte.
std::string percentEncoded(const std::string& value) {
    std::string out;
    for (unsigned char ch : value) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", ch);
        out += std::isalnum(ch) ? std::string(1, static_cast<char>(ch)) : std::string(hex);
    }
    return out;
}

// Keyset paging: each page asks for the ids after the last one seen. Ids that differ only in case
// and punctuation sit side by side at the page boundary, and another user holds the same ids.
TEST(Paging, KeysetPagesReadEveryRowOnceAcrossPageBoundaries) {
    Account a = createAccount("keyset");
    SyncClient c = a.client();
    std::vector<std::string> ids;
    // 23 plain ids plus 10 awkward ones make 33 rows, which pageSize 33 below matches exactly.
    for (int i = 0; i < 23; ++i) ids.push_back("rec-" + std::to_string(i));
    for (const char* id : {"ab", "a-b", "a_b", "Ab", "A-b", "a b", "a+b", "a%2Fb", "é", "e"}) ids.push_back(id);
    json rows = json::array();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        json row = recordRow(static_cast<int>(i));
        row["id"] = ids[i];
        rows.push_back(row);
    }
    ASSERT_EQ(c.post("/rest/v1/records", rows).status, 201);
    // The same ids under a second user; a keyset filter that crossed owners would show up as extra
    // or repeated ids.
    createAccount("keyset-other").client().post("/rest/v1/records", rows);

    for (int pageSize : {1, 4, 7, 33, 100}) {
        SCOPED_TRACE(pageSize);
        std::vector<std::string> read;
        // after holds the last id read; it is set only after a full page, and the gt. filter is
        // added only from the second page on.
        for (std::string after;;) {
            std::string path = "/rest/v1/records?select=id,collection,data,updated_at,deleted_at&order=id.asc&limit=" +
                               std::to_string(pageSize);
            if (!read.empty()) path += "&id=gt." + percentEncoded(after);
            Response page = c.get(path);
            ASSERT_EQ(page.status, 200) << page.body;
            const json got = page.json();
            for (const json& row : got) read.push_back(row["id"].get<std::string>());
            // For pageSize 33 the first page is full, so one more request with id greater than the
            // last returns nothing; for 100 a single short page ends it.
            if (static_cast<int>(got.size()) < pageSize) break;
            after = read.back();
        }
        // A multiset rather than a set, so a repeated id makes the comparison fail instead of
        // folding away.
        std::multiset<std::string> once(read.begin(), read.end());
        EXPECT_EQ(once, std::multiset<std::string>(ids.begin(), ids.end())) << "every row once, none of the other user's";
    }
    // The grammar takes gt. as it takes eq.: on any column, and refused with an unknown one.
    EXPECT_EQ(c.get("/rest/v1/records?select=id&updated_at=gt.2026-03-06T00:00:00Z").json().size(),
              static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const json& r) {
                  // A plain string comparison gives the expected count because every stamp has the
                  // same fixed-width layout.
                  return r["updated_at"].get<std::string>() > "2026-03-06";
              })));
    EXPECT_EQ(c.get("/rest/v1/records?secret=gt.1").status, 400);
}

TEST(Paging, OrderAndLimitsAreChecked) {
    Account a = createAccount("paging-rules");
    SyncClient c = a.client();
    json rows = json::array();
    for (int i = 0; i < 5; ++i) rows.push_back(recordRow(i));
    ASSERT_EQ(c.post("/rest/v1/records", rows).status, 201);
    // Many stamps tie, so only non-increasing order is checked, not any order among equal stamps.
    json descending = c.get("/rest/v1/records?select=id,updated_at&order=updated_at.desc").json();
    ASSERT_EQ(descending.size(), 5u);
    for (std::size_t i = 1; i < descending.size(); ++i) {
        EXPECT_GE(descending[i - 1]["updated_at"].get<std::string>(), descending[i]["updated_at"].get<std::string>());
    }
    // Of rec-0 to rec-4 only rec-0 has i % 5 == 0, so it is the one accounts row.
    EXPECT_EQ(c.get("/rest/v1/records?collection=eq.accounts&select=id").json(), json::array({{{"id", "rec-0"}}}));
    struct Row {
        const char* name;
        const char* query;
    };
    // Each query breaks one rule of the query grammar and must get 400, not be ignored or passed
    // through; limit=1001 failing puts the largest accepted limit at 1000.
    for (const Row& row : {Row{"limit over 1000", "limit=1001"}, Row{"negative offset", "offset=-1"},
                           Row{"unknown column in select", "select=id,password"},
                           Row{"unknown order column", "order=user_id;drop.asc"},
                           Row{"unknown direction", "order=id.sideways"}, Row{"unsupported filter", "id=like.rec*"},
                           Row{"unknown filter column", "secret=eq.1"}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(c.get(std::string("/rest/v1/records?") + row.query).status, 400);
    }
    // An unknown table is 404, unlike the 400 for a bad query on a known one.
    EXPECT_EQ(c.get("/rest/v1/no_such_table").status, 404);
}

TEST(Upsert, MergeDuplicatesUpdatesAndAPlainInsertConflicts) {
    Account a = createAccount("upsert");
    SyncClient c = a.client();
    json row = recordRow(1);
    // The first write creates the row; the second, with the same key, updates it in place.
    ASSERT_EQ(c.post("/rest/v1/records?on_conflict=user_id,id", json::array({row}), "resolution=merge-duplicates").status, 201);
    row["data"] = {{"v", 1}, {"iv", "new"}, {"data", "changed"}};
    row["updated_at"] = "2026-04-01T00:00:00.000Z";
    // return=representation makes the reply carry the stored rows, so the new data is checked
    // without another read.
    Response merged = c.post("/rest/v1/records?on_conflict=user_id,id", json::array({row}),
                             "resolution=merge-duplicates,return=representation");
    ASSERT_EQ(merged.status, 201) << merged.body;
    EXPECT_EQ(merged.json()[0]["data"], row["data"]);
    // Exactly one row remains, equal to the updated one.
    EXPECT_EQ(c.get("/rest/v1/records?select=id,collection,data,updated_at,deleted_at").json(), json::array({row}));
    // Without on_conflict and merge-duplicates the same key is a conflict, 409.
    Response conflict = c.post("/rest/v1/records", json::array({row}));
    EXPECT_EQ(conflict.status, 409);
    // Rows with different members, and values of the wrong shape, are refused.
    EXPECT_EQ(c.post("/rest/v1/records", json::array({recordRow(2), {{"id", "x"}}})).status, 400);
    // A single object is accepted as a body elsewhere, so these 400s come from the bad timestamp
    // and, next, from the unknown owner member.
    EXPECT_EQ(c.post("/rest/v1/records", {{"id", "x"}, {"collection", "transactions"}, {"updated_at", "not a time"}}).status, 400);
    EXPECT_EQ(c.post("/rest/v1/records", {{"id", "x"}, {"collection", "transactions"}, {"owner", "x"}}).status, 400);

    // The settings row: zero or one per user, updated in place.
    for (const char* value : {"first", "second"}) {
        // No user_id is sent; the row still lands under the caller, and the second post replaces
        // the first.
        ASSERT_EQ(c.post("/rest/v1/user_settings?on_conflict=user_id", {{"data", {{"v", value}}}}, "resolution=merge-duplicates").status, 201);
    }
    json settings = c.get("/rest/v1/user_settings?select=data,updated_at").json();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0]["data"]["v"], "second");
    EXPECT_TRUE(settings[0]["updated_at"].is_string());
}

}  // namespace
}  // namespace oxbel::sync::testing
