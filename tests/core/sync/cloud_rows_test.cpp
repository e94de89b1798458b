/*
 * Tests for moving a merge-form document to and from cloud rows. recordRows writes one row per
 * record, sealing the remainder and keeping id, collection and times in clear columns, and
 * settingsRow does the same for settings. cloudDocument reads rows back through an Open function,
 * skips foreign or id-less rows and normalises times with normaliseTime. OpenedRows remembers
 * payload digests, so a row matching a local version and a seen payload reuses the local record
 * unopened. mirrorsLocal and pushSlices build on those results.
 */
#include "core/sync/cloud_rows.hpp"

#include <gtest/gtest.h>

#include "core/records/collections.hpp"
#include "core/records/document_json.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::sync {
namespace {

using testing::jsonOf;

// A seal that can be seen through: the remainder wrapped in a payload-shaped object.
const Seal kSeal = [](const json::Value& plain) {
    // The constant iv "iv" gives every sealed row the same payload shape, and data.data shows
    // exactly what was sealed.
    return json::Value(json::Object{{"v", 1}, {"iv", "iv"}, {"data", json::stringify(plain)}});
};
const Open kOpen = [](const json::Value& sealed) -> Result<json::Value> {
    auto parsed = json::parse(sealed["data"].asString());
    // This message is also the error expected from a whole read that meets an unopenable row.
    if (!parsed) return Result<json::Value>::failure("Could not decrypt. The password is wrong or the data is corrupted.");
    return *parsed.value;
};

TEST(NormaliseTime, ReadsEveryFormTheServerMayWrite) {
    struct Row {
        const char* name;
        const char* text;
        std::optional<std::string> expected;
    };
    // Every accepted form becomes UTC with three fraction digits and "Z": extra digits are cut
    // (890123 to 890), short fractions are padded, and the offset is subtracted, so 08:00 at
    // +10:00 becomes 22:00 on the day before. Impossible days, hour 24, trailing junk, empty text
    // and words give no time.
    const Row rows[] = {
        {"ledger form", "2025-03-04T05:06:07.890Z", "2025-03-04T05:06:07.890Z"},
        {"+00:00", "2025-03-04T05:06:07.890+00:00", "2025-03-04T05:06:07.890Z"},
        {"microseconds", "2025-03-04T05:06:07.890123+00:00", "2025-03-04T05:06:07.890Z"},
        {"no fraction", "2025-03-04T05:06:07Z", "2025-03-04T05:06:07.000Z"},
        {"one fraction digit", "2025-03-04T05:06:07.5Z", "2025-03-04T05:06:07.500Z"},
        {"postgres text", "2025-03-04 05:06:07.89+00", "2025-03-04T05:06:07.890Z"},
        {"offset across midnight", "2025-03-01T08:00:00.000+10:00", "2025-02-28T22:00:00.000Z"},
        {"negative offset, no colon", "2024-12-31T20:30:00-0400", "2025-01-01T00:30:00.000Z"},
        {"no zone reads as UTC", "2025-03-04T05:06:07.890", "2025-03-04T05:06:07.890Z"},
        {"date only", "2025-03-04", "2025-03-04T00:00:00.000Z"},
        {"leap day", "2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z"},
        {"no such day", "2025-02-29T12:00:00Z", std::nullopt},
        {"hour 24", "2025-03-04T24:00:00Z", std::nullopt},
        {"junk zone", "2025-03-04T05:06:07Zulu", std::nullopt},
        {"empty", "", std::nullopt},
        {"words", "yesterday", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(normaliseTime(row.text), row.expected);
    }
}

// Builds the merge form the sync functions take from JSON fixture text.
records::MergeForm mergeFormOf(std::string_view text) { return records::MergeForm{records::documentFromJson(jsonOf(text))}; }

TEST(RecordRows, SealTheRemainderAndKeepVersionsInTheClear) {
    const auto doc = mergeFormOf(R"({
      "transactions": [
        {"id": "t1", "amount": 5, "updatedAt": "2025-01-01T00:00:00.000Z"},
        {"id": "t2", "updatedAt": "2025-01-02T00:00:00.000Z", "deletedAt": "2025-01-02T00:00:00.000Z"},
        {"id": "t3", "amount": 7}],
      "loans": [{"id": "l1", "name": "Car", "updatedAt": "2025-01-03T00:00:00.000Z"}]})");
    // The second argument is the push time, used for records with no updatedAt.
    const auto rows = recordRows(doc, "2025-06-01T00:00:00.000Z", kSeal);
    // Three transaction rows come first, in document order, and then the loan.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["collection"].asString(), "transactions");
    // The sealed remainder holds only amount, because id and updatedAt travel in the row's own
    // columns.
    EXPECT_EQ(rows[0]["data"]["data"].asString(), R"({"amount":5})");
    EXPECT_TRUE(rows[0]["deleted_at"].isNull());
    // A deletion mark carries nothing sealed: a plain empty object.
    EXPECT_EQ(json::stringify(rows[1]["data"]), "{}");
    EXPECT_EQ(rows[1]["deleted_at"].asString(), "2025-01-02T00:00:00.000Z");
    // t3 has no updatedAt of its own.
    EXPECT_EQ(rows[2]["updated_at"].asString(), "2025-06-01T00:00:00.000Z") << "undated records take the push time";
    EXPECT_EQ(rows[3]["collection"].asString(), "loans");
    EXPECT_EQ(rows[3]["id"].asString(), "l1");
}

TEST(CloudDocument, RoundTripsRowsBackToTheSameVersions) {
    const auto doc = mergeFormOf(R"({
      "transactions": [
        {"id": "t1", "amount": 5, "updatedAt": "2025-01-01T00:00:00.000Z"},
        {"id": "t2", "updatedAt": "2025-01-02T00:00:00.000Z", "deletedAt": "2025-01-02T00:00:00.000Z"}],
      "pledges": [{"id": "p1", "to": "Red Cross", "updatedAt": "2025-01-03T00:00:00.000Z"}],
      "schemaVersion": 5, "currency": "AUD", "settingsUpdatedAt": "2025-01-04T00:00:00.000Z"})");
    const auto rows = recordRows(doc, "x", kSeal);
    // Settings travel in their own row, built from the document's settings.
    const auto settings = settingsRow(*doc.document, "x", kSeal);
    OpenedRows opened;
    // An empty OpenedRows and an empty local form leave nothing to reuse, so every sealed row is
    // opened.
    auto back = cloudDocument(rows, settings, kOpen, mergeFormOf("{}"), opened);
    ASSERT_TRUE(back) << back.error();
    const auto& txs = ledger::items(back->document->transactions);
    ASSERT_EQ(txs.size(), 2u);
    // Opening restores id and updatedAt around the sealed amount, in the order id, amount,
    // updatedAt.
    EXPECT_EQ(json::stringify(txs[0]->data), R"({"id":"t1","amount":5,"updatedAt":"2025-01-01T00:00:00.000Z"})");
    EXPECT_EQ(records::deletedAtOf(txs[1]->data), "2025-01-02T00:00:00.000Z");
    EXPECT_EQ(ledger::items(back->document->pledges).at(0)->data["to"].asString(), "Red Cross");
    EXPECT_EQ(back->document->settings["currency"].asString(), "AUD");
    EXPECT_EQ(back->document->settings["settingsUpdatedAt"].asString(), "2025-01-04T00:00:00.000Z");
}

TEST(CloudDocument, IgnoresForeignRowsReadsPlainDataAndNormalisesTimes) {
    // The rows are a foreign collection, microseconds with a +10:00 offset, null data with an
    // unreadable time and a Postgres-text deletion time, and a row with no id.
    const std::vector<json::Value> rows = {
        jsonOf(R"({"id": "r1", "collection": "receiptsIndex", "data": {}, "updated_at": "2025-01-01T00:00:00Z"})"),
        jsonOf(R"({"id": "t1", "collection": "transactions", "data": {"amount": 3},
                   "updated_at": "2025-01-01T10:00:00.123456+10:00", "deleted_at": null})"),
        jsonOf(R"({"id": "t2", "collection": "transactions", "data": null,
                   "updated_at": "garbage", "deleted_at": "2025-01-01 00:00:00+00"})"),
        jsonOf(R"({"collection": "transactions", "data": {}})"),
    };
    OpenedRows opened;
    auto back = cloudDocument(rows, std::nullopt, kOpen, mergeFormOf("{}"), opened);
    ASSERT_TRUE(back) << back.error();
    const auto& txs = ledger::items(back->document->transactions);
    ASSERT_EQ(txs.size(), 2u) << "the foreign collection and the row without an id are skipped";
    // 10:00 at +10:00 becomes 00:00Z, and the microseconds are cut to .123.
    EXPECT_EQ(json::stringify(txs[0]->data), R"({"id":"t1","amount":3,"updatedAt":"2025-01-01T00:00:00.123Z"})");
    // The plain, unsealed data object of t1 was read as it stands, without being opened.
    EXPECT_TRUE(txs[1]->data["updatedAt"].isNull()) << "an unreadable time becomes null";
    EXPECT_EQ(records::deletedAtOf(txs[1]->data), "2025-01-01T00:00:00.000Z");
    // With no settings row given, settings gain no settingsUpdatedAt.
    EXPECT_EQ(back->document->settings.find("settingsUpdatedAt"), nullptr) << "no settings row, no settings time";
}

TEST(CloudDocument, FailsOnARowThatCannotBeOpened) {
    // A payload-shaped row whose sealed text does not parse, so kOpen fails.
    const std::vector<json::Value> rows = {jsonOf(
        R"({"id": "t1", "collection": "transactions", "data": {"v": 1, "iv": "x", "data": "not json"}, "updated_at": null})")};
    OpenedRows opened;
    auto back = cloudDocument(rows, std::nullopt, kOpen, mergeFormOf("{}"), opened);
    ASSERT_FALSE(back);
    // The Open failure becomes the error of the whole read.
    EXPECT_EQ(back.error(), "Could not decrypt. The password is wrong or the data is corrupted.");
}

// A live transaction, a deletion mark and an account, each with its version.
records::MergeForm threeRecords() {
    return mergeFormOf(R"({
      "transactions": [
        {"id": "t1", "amount": 5, "updatedAt": "2025-01-01T00:00:00.000Z"},
        {"id": "t2", "updatedAt": "2025-01-02T00:00:00.000Z", "deletedAt": "2025-01-02T00:00:00.000Z"}],
      "accounts": [{"id": "a1", "name": "Everyday", "updatedAt": "2025-01-03T00:00:00.000Z"}]})");
}

// A row holding the very version this copy has, under a payload already seen open, is the local
// record and is not opened; anything else is opened (and a payload that does not open fails).
TEST(CloudDocument, OpensOnlyRowsThatCouldChangeTheMerge) {
    const auto local = threeRecords();
    // Every row built here seals the same {"amount":9}; only the iv tells payloads apart, and a
    // null deleted_at marks a live row.
    const auto sealedRow = [](const char* id, const char* collection, const char* updated, const char* iv,
                              const char* deleted = nullptr) {
        return json::Value(json::Object{{"id", id},
                                        {"collection", collection},
                                        {"data", json::Object{{"v", 1}, {"iv", iv}, {"data", R"({"amount":9})"}}},
                                        {"updated_at", updated},
                                        {"deleted_at", deleted ? json::Value(deleted) : json::Value(nullptr)}});
    };
    struct Row {
        const char* name;
        json::Value row;
        bool standsForLocal;
        int opens;       // on the first read
        int opensAgain;  // on a second read of the same row
    };
    // A row stands for the local record only when its collection, id, normalised updated time
    // (+00:00 still matches) and deletion state equal the local ones and its payload digest is
    // remembered. An unseen payload at the same version is opened once and then remembered, so it
    // is not opened again; any other difference is opened on every read.
    const Row rows[] = {
        {"same version, seen payload", sealedRow("t1", "transactions", "2025-01-01T00:00:00.000+00:00", "seen"), true, 0, 0},
        {"same version, payload never seen", sealedRow("t1", "transactions", "2025-01-01T00:00:00.000Z", "other"), false, 1, 0},
        {"newer version", sealedRow("t1", "transactions", "2025-01-05T00:00:00.000Z", "seen"), false, 1, 1},
        {"deleted in the cloud only", sealedRow("t1", "transactions", "2025-01-01T00:00:00.000Z", "seen", "2025-01-01T00:00:00Z"), false, 1, 1},
        {"live in the cloud, a mark here", sealedRow("t2", "transactions", "2025-01-02T00:00:00.000Z", "seen"), false, 1, 1},
        {"same id in another collection", sealedRow("a1", "loans", "2025-01-03T00:00:00.000Z", "seen"), false, 1, 1},
        {"unknown here", sealedRow("t9", "transactions", "2025-01-01T00:00:00.000Z", "seen"), false, 1, 1},
        {"a deletion mark of the same version", jsonOf(R"({"id": "t2", "collection": "transactions", "data": {},
             "updated_at": "2025-01-02T00:00:00.000Z", "deleted_at": "2025-01-02T00:00:00.000Z"})"), true, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenedRows opened;
        // Digests are taken from the data member alone, so these remembered digests match every
        // "seen" row whatever its time or collection.
        for (const char* id : {"t1", "t2", "a1", "t9"})
            opened.remember(id, *OpenedRows::digestOf(sealedRow(id, "transactions", "x", "seen")["data"]));
        int opens = 0;
        // Counts every call, then opens as kOpen does.
        const Open counting = [&](const json::Value& sealed) {
            ++opens;
            return kOpen(sealed);
        };
        auto back = cloudDocument({row.row}, std::nullopt, counting, local, opened);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(opens, row.opens);
        bool isLocalObject = false;
        // record == own compares record handles, so only the very local object counts and an equal
        // copy does not.
        records::forEachCollectionPair(*back->document, *local.document, [&](std::string_view, const auto& got, const auto& mine) {
            for (const auto& record : ledger::items(got))
                for (const auto& own : ledger::items(mine)) isLocalObject = isLocalObject || record == own;
        });
        EXPECT_EQ(isLocalObject, row.standsForLocal);
        opens = 0;
        // The second read reuses the same OpenedRows, which now holds what the first read opened.
        ASSERT_TRUE(cloudDocument({row.row}, std::nullopt, counting, local, opened));
        EXPECT_EQ(opens, row.opensAgain) << "what was opened is remembered";
    }

    // A damaged payload never seen fails the read even when its version matches.
    OpenedRows opened;
    auto damaged = sealedRow("t1", "transactions", "2025-01-01T00:00:00.000Z", "fresh");
    damaged = json::withMember(damaged, "data", json::Object{{"v", 1}, {"iv", "fresh"}, {"data", "not json"}});
    // The version matches but the payload was never seen, so it is opened and its failure fails
    // the read.
    EXPECT_FALSE(cloudDocument({damaged}, std::nullopt, kOpen, local, opened));
}

TEST(OpenedRows, RememberThePayloadsOfPushedRowsAndTellThemApart) {
    const auto doc = mergeFormOf(R"({"transactions": [
        {"id": "t1", "amount": 5, "updatedAt": "2025-01-01T00:00:00.000Z"},
        {"id": "t2", "updatedAt": "2025-01-02T00:00:00.000Z", "deletedAt": "2025-01-02T00:00:00.000Z"}]})");
    int iv = 0;
    // A new iv on every seal makes two pushes of one record give different payloads.
    const Seal fresh = [&](const json::Value& plain) {
        return json::Value(json::Object{{"v", 1}, {"iv", "iv" + std::to_string(++iv)}, {"data", json::stringify(plain)}});
    };
    const auto first = recordRows(doc, "x", fresh);
    const auto second = recordRows(doc, "x", fresh);
    OpenedRows opened;
    // Stores each sealed row's digest under its record id.
    opened.rememberRows(first);
    EXPECT_TRUE(opened.seen("t1", *OpenedRows::digestOf(first[0]["data"])));
    EXPECT_FALSE(opened.seen("t1", *OpenedRows::digestOf(second[0]["data"]))) << "a fresh IV is another payload";
    EXPECT_FALSE(opened.seen("t2", *OpenedRows::digestOf(first[0]["data"]))) << "digests are per record";
    // The deletion mark's data is a plain {}, so it yields no digest.
    EXPECT_FALSE(OpenedRows::digestOf(first[1]["data"])) << "a deletion mark is not sealed";
    // After clear nothing is remembered.
    opened.clear();
    EXPECT_FALSE(opened.seen("t1", *OpenedRows::digestOf(first[0]["data"])));
}

// Only a cloud copy made of exactly the local records, each once, mirrors them: a row missing,
// an extra row, a row that had to be opened or one record's row twice in place of another's does not.
TEST(MirrorsLocal, OnlyWhenEveryRowStoodForADistinctLocalRecordAndNoneIsMissing) {
    const auto local = threeRecords();
    // One row each for t1, t2 and a1.
    const std::vector<json::Value> pushed = recordRows(local, "x", kSeal);
    ASSERT_EQ(pushed.size(), 3u);
    // A row for t9, a record the local copy lacks.
    const json::Value extra = recordRows(mergeFormOf(R"({"transactions": [
        {"id": "t9", "updatedAt": "2025-01-01T00:00:00.000Z"}]})"), "x", kSeal)[0];
    // Same plaintext under another iv: its digest is unknown, so this row is opened and no longer
    // the local object.
    const json::Value resealed = json::withMember(pushed[0], "data", json::Object{{"v", 1}, {"iv", "other"}, {"data", R"({"amount":5})"}});
    struct Row {
        const char* name;
        std::vector<json::Value> rows;
        bool mirrors;
    };
    // Order does not matter, but the rows must cover every local record exactly once, each as the
    // reused local object.
    const Row rows[] = {
        {"every row as pushed", pushed, true},
        {"in another order", {pushed[2], pushed[1], pushed[0]}, true},
        {"a row missing", {pushed[0], pushed[2]}, false},
        {"an extra row", {pushed[0], pushed[1], pushed[2], extra}, false},
        {"a payload never seen", {resealed, pushed[1], pushed[2]}, false},
        {"one record twice, another missing", {pushed[0], pushed[0], pushed[2]}, false},
        {"no rows", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenedRows opened;
        // Each case starts with the pushed payloads remembered.
        opened.rememberRows(pushed);
        auto cloud = cloudDocument(row.rows, std::nullopt, kOpen, local, opened);
        ASSERT_TRUE(cloud) << cloud.error();
        EXPECT_EQ(mirrorsLocal(*cloud, local), row.mirrors);
    }

    // A copy whose records merely equal the local ones (opened, not the local objects) does not.
    OpenedRows forgotten;
    // With nothing remembered the sealed rows are opened into new, equal records.
    auto opened = cloudDocument(pushed, std::nullopt, kOpen, local, forgotten);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_FALSE(mirrorsLocal(*opened, local));
}

TEST(PushSlices, CoverEveryRowInSlicesOfFiveHundred) {
    struct Row {
        std::size_t count;
        std::vector<std::pair<std::size_t, std::size_t>> expected;
    };
    // Slices are half-open index pairs of at most 500; the last one holds the rest, and zero rows
    // give no slices.
    const Row rows[] = {
        {0, {}},
        {1, {{0, 1}}},
        {500, {{0, 500}}},
        {501, {{0, 500}, {500, 501}}},
        {1200, {{0, 500}, {500, 1000}, {1000, 1200}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(pushSlices(row.count), row.expected);
    }
}

}  // namespace
}  // namespace oxbel::sync
