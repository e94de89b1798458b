// Each user sees and changes only their own rows and objects: through the server, and through
// the database's row security alone, as the server's own database layer sets it up.

#include <gtest/gtest.h>

#include "server/database.hpp"
#include "tests/server/support/sync_stack.hpp"

namespace oxbel::sync::testing {
namespace {

using nlohmann::json;

// Sent as the Prefer header on upserts here; with on_conflict it makes a repeated key update the
// row instead of failing, which the Upsert test in the paging tests shows as 201 against 409.
const std::string kMerge = "resolution=merge-duplicates";

// A with a row in every table a client writes, and B, a second user.
struct TwoUsers {
    // Each TwoUsers builds two fresh accounts through createAccount, so every test starts with
    // owners that hold nothing from other tests.
    Account a = createAccount("owner-a");
    Account b = createAccount("owner-b");

    TwoUsers() {
        SyncClient c = a.client();
        // The records row goes as a one-element array and the other two tables as single objects;
        // each write uses merge-duplicates with that table's own conflict key.
        EXPECT_EQ(c.post("/rest/v1/records?on_conflict=user_id,id",
                         {{{"user_id", a.userId}, {"id", "tx-1"}, {"collection", "transactions"},
                           {"data", {{"v", 1}, {"iv", "aXY="}, {"data", "ZGF0YQ=="}}},
                           {"updated_at", "2026-01-02T03:04:05.678Z"}, {"deleted_at", nullptr}}},
                         kMerge)
                      .status,
                  201);
        EXPECT_EQ(c.post("/rest/v1/user_settings?on_conflict=user_id",
                         {{"user_id", a.userId}, {"data", {{"secret", "a's settings"}}}}, kMerge)
                      .status,
                  201);
        EXPECT_EQ(c.post("/rest/v1/crypto_meta?on_conflict=user_id",
                         {{"user_id", a.userId}, {"salt", "c2FsdA=="}, {"wrapped_key", {{"iv", "a"}, {"data", "b"}}}}, kMerge)
                      .status,
                  201);
        // This is the object B later tries to overwrite, read and delete, and that must still hold
        // these bytes at the end of StorageOutsideTheCallersFolderIsRefused.
        EXPECT_EQ(c.upload("/storage/v1/object/receipts/" + a.userId + "/tx-1-abc-12345678.jpg", "a's receipt").status, 200);
    }
};

// One client-writable table: its name, its on_conflict columns, and a row body to which each test
// adds the owner id it wants.
struct TableCase {
    const char* table;
    const char* conflict;
    json row;  // without user_id
};

// A function-local static, so the json rows are built once on first use and shared by every test.
const std::vector<TableCase>& tableCases() {
    static const std::vector<TableCase> kCases = {
        {"records", "user_id,id", {{"id", "tx-1"}, {"collection", "transactions"}, {"data", {{"taken", true}}}}},
        {"user_settings", "user_id", {{"data", {{"taken", true}}}}},
        {"crypto_meta", "user_id", {{"salt", "b3ZlcndyaXR0ZW4="}, {"wrapped_key", {{"taken", true}}}}},
    };
    return kCases;
}

TEST(Ownership, AnotherUsersTokenReadsNoneOfTheRows) {
    TwoUsers users;
    for (const TableCase& t : tableCases()) {
        SCOPED_TRACE(t.table);
        std::string table = t.table;
        // A sees its own single row, so the empty results for B below come from ownership and not
        // from an empty table.
        EXPECT_EQ(users.a.client().get("/rest/v1/" + table).json().size(), 1u);
        // B's unfiltered read and a read that names A's id outright must both answer 200 with an
        // empty array, not an error.
        Response all = users.b.client().get("/rest/v1/" + table + "?select=*");
        ASSERT_EQ(all.status, 200);
        EXPECT_EQ(all.json(), json::array());
        Response filtered = users.b.client().get("/rest/v1/" + table + "?user_id=eq." + users.a.userId);
        ASSERT_EQ(filtered.status, 200);
        EXPECT_EQ(filtered.json(), json::array());
    }
}

TEST(Ownership, AnUpsertCarryingAnotherUsersIdIsRefusedAndChangesNothing) {
    TwoUsers users;
    for (const TableCase& t : tableCases()) {
        SCOPED_TRACE(t.table);
        std::string table = t.table;
        json before = users.a.client().get("/rest/v1/" + table).json();
        json row = t.row;
        // The row names A as owner but is sent with B's token.
        row["user_id"] = users.a.userId;
        Response refused = users.b.client().post("/rest/v1/" + table + "?on_conflict=" + t.conflict, json::array({row}), kMerge);
        EXPECT_EQ(refused.status, 403) << refused.body;
        // A batch with one foreign row among B's own is refused whole.
        json own = t.row;
        own["user_id"] = users.b.userId;
        // B's valid row comes first in the array, so a 403 here shows every row is checked before
        // any is written.
        EXPECT_EQ(users.b.client().post("/rest/v1/" + table + "?on_conflict=" + t.conflict, json::array({own, row}), kMerge).status,
                  403);
        // B still owns nothing, so neither refused batch wrote B's own row.
        EXPECT_EQ(users.b.client().get("/rest/v1/" + table).json(), json::array());
        // A delete filtered to A's id answers 204 as a delete matching nothing would; the read
        // below then compares A's rows with the snapshot taken before.
        EXPECT_EQ(users.b.client().del("/rest/v1/" + table + "?user_id=eq." + users.a.userId).status, 204);
        EXPECT_EQ(users.a.client().get("/rest/v1/" + table).json(), before);
    }
}

TEST(Ownership, BankFeedEventsAreReadOnlyToClients) {
    TwoUsers users;
    // Even reading one's own row gives an empty array, while a client's write or delete is refused
    // with 403.
    EXPECT_EQ(users.a.client().get("/rest/v1/bank_feed_events?select=last_event,last_event_at&user_id=eq." + users.a.userId).json(),
              json::array());
    EXPECT_EQ(users.a.client().post("/rest/v1/bank_feed_events", {{"last_event", "x"}}).status, 403);
    EXPECT_EQ(users.a.client().del("/rest/v1/bank_feed_events").status, 403);
}

TEST(Ownership, StorageOutsideTheCallersFolderIsRefused) {
    TwoUsers users;
    const std::string& a = users.a.userId;
    const std::string& b = users.b.userId;
    SyncClient bc = users.b.client();
    // A's existing object, a new name in A's folder, a climb out of B's folder with .., a
    // subfolder, no folder, an empty name, a name with a space and one starting with dots; each
    // must be refused for upload, read and removal.
    for (const std::string& path : {a + "/tx-1-abc-12345678.jpg", a + "/new.jpg", b + "/../" + a + "/x.jpg",
                                    b + "/sub/x.jpg", std::string("x.jpg"), b + "/", b + "/bad name.jpg", b + "/..jpg"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(bc.upload("/storage/v1/object/receipts/" + path, "b's bytes").status, 403);
        EXPECT_EQ(bc.get("/storage/v1/object/receipts/" + path).status, 403);
        // A removal listing one allowed path beside a refused one is refused whole.
        EXPECT_EQ(bc.del("/storage/v1/object/receipts", json{{"prefixes", {b + "/mine.jpg", path}}}).status, 403);
    }
    // Listing is refused for A's folder with and without the slash, for the bucket root, and for
    // only the first 8 characters of B's own id, which name no whole folder.
    for (const std::string& prefix : {a, a + "/", std::string(""), b.substr(0, 8)}) {
        SCOPED_TRACE(prefix);
        EXPECT_EQ(bc.post("/storage/v1/object/list/receipts", {{"prefix", prefix}, {"limit", 100}, {"offset", 0}}).status, 403);
    }
    Response still = users.a.client().get("/storage/v1/object/receipts/" + a + "/tx-1-abc-12345678.jpg");
    EXPECT_EQ(still.status, 200);
    EXPECT_EQ(still.body, "a's receipt");
}

// The database refuses on its own: a transaction acting as B through the server's database layer,
// with SQL that names A's rows outright, sees and changes none of them.
TEST(Ownership, RowSecurityHoldsEvenWhenTheServersQueriesAreWrong) {
    TwoUsers users;
    // A connection of its own through the server's Database layer, outside any HTTP request, so
    // only the database's row security stands between B and A's rows.
    auto db = Database::open(SyncStack::shared().databaseUrl(), 1);
    ASSERT_TRUE(db) << db.error();
    // Runs one statement in a transaction that first switches to B with actAs; if that switch
    // fails its error is returned and the statement never runs.
    auto asB = [&](const std::string& sql, std::vector<Param> params = {}) {
        return (*db)->transact<Rows>([&](Transaction& tx) -> Result<Rows> {
            if (auto acting = tx.actAs(users.b.userId); !acting) return Result<Rows>::failure(acting.error());
            return tx.run(sql, params);
        });
    };
    for (const char* table : {"records", "user_settings", "crypto_meta", "storage_objects"}) {
        SCOPED_TRACE(table);
        // $1 is bound as text and cast to uuid in the SQL; a count of 0 means the rows are hidden,
        // while a failed query would fail the ASSERT instead.
        auto seen = asB(std::string("SELECT count(*) FROM public.") + table + " WHERE user_id = $1::uuid", {text(users.a.userId)});
        ASSERT_TRUE(seen) << seen.error();
        EXPECT_EQ(seen->scalar(), "0");
        // RETURNING 1 yields one row per changed row, so an empty result proves nothing was
        // updated.
        auto changed = asB(std::string("UPDATE public.") + table + " SET updated_at = now() WHERE user_id = $1::uuid RETURNING 1",
                           {text(users.a.userId)});
        ASSERT_TRUE(changed) << changed.error();
        EXPECT_TRUE(changed->empty());
        auto removed = asB(std::string("DELETE FROM public.") + table + " WHERE user_id = $1::uuid RETURNING 1", {text(users.a.userId)});
        ASSERT_TRUE(removed) << removed.error();
        EXPECT_TRUE(removed->empty());
    }
    auto inserted = asB("INSERT INTO public.records (user_id, id, collection) VALUES ($1::uuid, 'planted', 'transactions')",
                        {text(users.a.userId)});
    // An insert naming A as owner must fail outright with SQLSTATE 42501, PostgreSQL's
    // insufficient-privilege code, rather than vanish silently.
    ASSERT_FALSE(inserted);
    EXPECT_EQ(sqlState(inserted.error()), "42501");
    // B's own id but an object in A's folder.
    auto planted = asB(
        "INSERT INTO public.storage_objects (bucket, name, user_id, id, content_type, size, bytes) "
        "VALUES ('receipts', $1, $2::uuid, gen_random_uuid(), 'x', 1, 'x')",
        {text(users.a.userId + "/planted.jpg"), text(users.b.userId)});
    ASSERT_FALSE(planted);
    EXPECT_EQ(sqlState(planted.error()), "42501");
    // The account table in oxbel_auth is out of B's reach entirely and fails with the same
    // privilege error.
    auto accounts = asB("SELECT count(*) FROM oxbel_auth.users");
    ASSERT_FALSE(accounts);
    EXPECT_EQ(sqlState(accounts.error()), "42501");

    // A's rows are all still there.
    for (const char* table : {"records", "user_settings", "crypto_meta"}) {
        // Checked over HTTP with A's token, after every statement above has run as B.
        EXPECT_EQ(users.a.client().get(std::string("/rest/v1/") + table).json().size(), 1u) << table;
    }
}

}  // namespace
}  // namespace oxbel::sync::testing
