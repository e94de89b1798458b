/*
 * Tests merging two copies of the ledger document. Records are merged per id: the newer updatedAt
 * wins, and on a tie a deletion wins. The settings blob follows its own timestamp but keeps the
 * local schemaVersion. After merging, transfer pairs and name references are repaired and stamped.
 * Preparing for exchange gives every record an id and a version. A seeded property test checks
 * that merge order does not matter and that a second merge changes nothing. owesPush reports that
 * the merged copy holds news the incoming side lacks.
 */
#include "core/records/merge.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "core/pairing/transfer_pairing.hpp"
#include "core/records/collections.hpp"
#include "core/records/document_json.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::records {
namespace {

using ledger::LedgerPtr;
using testing::jsonOf;

constexpr const char* kNow = "2025-01-02T03:04:05.678Z";

MergeForm mergeFormOf(std::string_view text) { return MergeForm{documentFromJson(jsonOf(text))}; }

// Builds a document with the given loans and any extra top-level members. For example,
// withLoans("", R"("schemaVersion":5)") gives {"loans":[],"schemaVersion":5}, whose top-level
// members end up in the settings blob.
MergeForm withLoans(std::string_view loans, std::string_view settings = "") {
    std::string text = R"({"loans":[)" + std::string(loans) + "]";
    if (!settings.empty()) text += "," + std::string(settings);
    return mergeFormOf(text + "}");
}

// Renders each record as id@updatedAt, an optional " deleted", then v. A deleted record with an
// empty v gives "a@… deleted ; ".
std::string describe(const ledger::Collection<ledger::Record>& list) {
    std::string out;
    for (const auto& r : ledger::items(list))
        out += r->id + "@" + r->updatedAt + (isDeleted(*r) ? " deleted" : "") + " " +
               std::string(r->data["v"].asString()) + "; ";
    return out;
}

TEST(MergeCollections, NewerVersionsWinAndTiesGoToDeletion) {
    struct Row {
        const char* name;
        std::string local;
        std::string incoming;
        const char* merged;
        MergeCounts counts;
        bool owesPush;
    };
    // Two times, so each case can set up a tie, an older version or a newer one.
    const char* t1 = R"("updatedAt":"2024-01-01T00:00:00.000Z")";
    const char* t2 = R"("updatedAt":"2024-02-01T00:00:00.000Z")";
    auto rec = [](std::string id, std::string time, std::string v, bool deleted = false) {
        std::string s = R"({"id":")" + id + R"(",)" + time + R"(,"v":")" + v + "\"";
        if (deleted) s += R"(,"deletedAt":"2024-01-01T00:00:00.000Z")";
        return s + "}";
    };
    const Row rows[] = {
        {"same time: the incoming deletion wins", rec("a", t1, "L"), rec("a", t1, "", true),
         "a@2024-01-01T00:00:00.000Z deleted ; ", {.updated = 1}, false},
        {"same time: the local deletion wins", rec("a", t1, "", true), rec("a", t1, "I"),
         "a@2024-01-01T00:00:00.000Z deleted ; ", {.conflicts = 1}, true},
        {"an older incoming version is a conflict", rec("a", t2, "L"), rec("a", t1, "I"),
         "a@2024-02-01T00:00:00.000Z L; ", {.conflicts = 1}, true},
        {"a newer incoming version replaces in place",
         rec("a", t1, "L") + "," + rec("b", t1, "L"), rec("a", t2, "I"),
         "a@2024-02-01T00:00:00.000Z I; b@2024-01-01T00:00:00.000Z L; ",
         {.updated = 1, .localOnly = 1}, true},
        {"identical versions are unchanged", rec("a", t1, "L"), rec("a", t1, "I"),
         "a@2024-01-01T00:00:00.000Z L; ", {.unchanged = 1}, false},
        {"an incoming-only record is added at the end", rec("a", t1, "L"),
         rec("z", t1, "I") + "," + rec("a", t1, "I"),
         "a@2024-01-01T00:00:00.000Z L; z@2024-01-01T00:00:00.000Z I; ",
         {.added = 1, .unchanged = 1}, false},
        {"a record without an id is dropped", R"({"v":"x"},)" + rec("a", t1, "L"),
         rec("a", t1, "L"), "a@2024-01-01T00:00:00.000Z L; ", {.unchanged = 1}, false},
    };
    // counts holds one entry per collection, and index 4 is the one these loans rows are checked
    // against. On an identical tie the local value L stays even though the incoming value differs.
    // Local-only and conflicting records set owesPush.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DocumentMerge merge =
            mergeDocuments(withLoans(row.local), withLoans(row.incoming), kNow, pairing::pairCheck);
        EXPECT_EQ(describe(merge.merged.document->loans), row.merged);
        EXPECT_EQ(merge.counts[4], row.counts);
        EXPECT_EQ(merge.owesPush, row.owesPush);
    }
    // The local object itself survives where the local version stays.
    auto local = withLoans(rec("a", t1, "L"));
    auto merged = mergeDocuments(local, withLoans(rec("a", t1, "I")), kNow, pairing::pairCheck);
    // When the local version stays, the merged list holds the very same record object, not an
    // equal copy.
    EXPECT_EQ(merged.merged.document->loans->at(0), local.document->loans->at(0));
}

TEST(MergeSettings, TheNewerBlobWinsButNeverItsSchemaVersion) {
    struct Row {
        const char* name;
        const char* local;
        const char* incoming;
        const char* merged;
        bool owesPush;
    };
    // The incoming blob's members replace local ones only when its settingsUpdatedAt is newer.
    // Members only the local copy has ("mine") survive. The local schemaVersion 5 beats the
    // incoming 9.
    const Row rows[] = {
        {"same time: local stays",
         R"("schemaVersion":5,"settingsUpdatedAt":"2024-01-01T00:00:00.000Z","investGoalPct":25)",
         R"("schemaVersion":5,"settingsUpdatedAt":"2024-01-01T00:00:00.000Z","investGoalPct":40)",
         R"({"schemaVersion":5,"settingsUpdatedAt":"2024-01-01T00:00:00.000Z","investGoalPct":25})",
         false},
        {"older incoming: local stays and is owed",
         R"("schemaVersion":5,"settingsUpdatedAt":"2024-02-01T00:00:00.000Z","investGoalPct":25)",
         R"("schemaVersion":5,"settingsUpdatedAt":"2024-01-01T00:00:00.000Z","investGoalPct":40)",
         R"({"schemaVersion":5,"settingsUpdatedAt":"2024-02-01T00:00:00.000Z","investGoalPct":25})",
         true},
        {"newer incoming: its members, not its version",
         R"("schemaVersion":5,"settingsUpdatedAt":"2024-01-01T00:00:00.000Z","investGoalPct":25,"mine":1)",
         R"("schemaVersion":9,"settingsUpdatedAt":"2024-02-01T00:00:00.000Z","investGoalPct":40)",
         R"({"schemaVersion":5,"settingsUpdatedAt":"2024-02-01T00:00:00.000Z","investGoalPct":40,"mine":1})",
         false},
        {"a copy that never stamped its settings loses to any time",
         R"("schemaVersion":5,"investGoalPct":25)",
         R"("schemaVersion":5,"settingsUpdatedAt":"1970-01-01T00:00:00.000Z","investGoalPct":40)",
         R"({"schemaVersion":5,"investGoalPct":40,"settingsUpdatedAt":"1970-01-01T00:00:00.000Z"})",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DocumentMerge merge =
            mergeDocuments(withLoans("", row.local), withLoans("", row.incoming), kNow, pairing::pairCheck);
        EXPECT_EQ(json::stringify(merge.merged.document->settings), row.merged);
        EXPECT_EQ(merge.owesPush, row.owesPush);
    }
}

// The incoming copy deletes i with a newer version, which leaves o without a partner. o gets a
// review note and the merge time. The pledge's account name "Main" is rewritten to the account id
// "A" and also stamped.
TEST(MergeDocuments, RepairsPairsAndReferencesAndStampsWhatItRepaired) {
    auto local = mergeFormOf(R"({
        "transactions":[
            {"id":"o","type":"sent","amount":5,"date":"2024-07-01","account":"A","transferPairId":"p","updatedAt":"2024-07-01T00:00:00.000Z"},
            {"id":"i","type":"received","amount":5,"date":"2024-07-01","account":"B","transferPairId":"p","updatedAt":"2024-07-01T00:00:00.000Z"}],
        "accounts":[{"id":"A","name":"Main"},{"id":"B","name":"Saver"}],
        "pledges":[{"id":"g","from":"Main","updatedAt":"2024-07-01T00:00:00.000Z"}]})");
    auto incoming = mergeFormOf(R"({"transactions":[
        {"id":"i","updatedAt":"2024-08-01T00:00:00.000Z","deletedAt":"2024-08-01T00:00:00.000Z"}]})");
    DocumentMerge merge = mergeDocuments(local, incoming, kNow, pairing::pairCheck);
    const auto& txs = *merge.merged.document->transactions;
    EXPECT_EQ(txs[0]->transferReviewIssue, "Transfer partner missing or changed. Review this movement.");
    EXPECT_EQ(txs[0]->updatedAt, kNow);
    EXPECT_TRUE(isDeleted(*txs[1]));
    EXPECT_EQ(merge.merged.document->pledges->at(0)->data["from"].asString(), "A");
    EXPECT_EQ(merge.merged.document->pledges->at(0)->updatedAt, kNow);
    EXPECT_TRUE(merge.owesPush) << "the repairs are news for the other side";
}

// The loan with no id gets a 36-character id and the current time. The versioned loan keeps its
// time. Unstamped settings get the epoch. settingsBlob drops the stamp but keeps schemaVersion and
// the other members.
TEST(PrepareForExchange, GivesEveryRecordAnIdAndAVersion) {
    testing::CountingRandom random;
    auto prepared = prepareForExchange(
        mergeFormOf(R"({"loans":[{"v":"x"},{"id":"a","updatedAt":"2024-01-01T00:00:00.000Z"}]})"),
        kNow, random);
    const auto& loans = *prepared.document->loans;
    EXPECT_EQ(loans[0]->id.size(), 36u);
    EXPECT_EQ(loans[0]->updatedAt, kNow);
    EXPECT_EQ(loans[1]->updatedAt, "2024-01-01T00:00:00.000Z");
    EXPECT_EQ(prepared.document->settings["settingsUpdatedAt"].asString(), "1970-01-01T00:00:00.000Z");
    auto blob = settingsBlob(*mergeFormOf(R"({"schemaVersion":5,"settingsUpdatedAt":"x","a":1})").document);
    EXPECT_EQ(json::stringify(blob), R"({"schemaVersion":5,"a":1})");
}

// A small seeded generator, so a failure names its seed.
class Lcg {
public:
    // The seed is scrambled once, so neighbouring seeds start far apart.
    explicit Lcg(std::uint64_t seed) : state_(seed * 2654435761u + 1) {}
    // Advances the 64-bit state by multiply-add and reduces its high bits, from bit 33 up, modulo
    // n, giving a value in [0, n).
    int below(int n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
    }

private:
    std::uint64_t state_;
};

// Holdings and loans drawn from a pool of ten ids and four times, some deleted, so ties abound.
MergeForm randomDocument(Lcg& random) {
    static const char* times[] = {"", "2024-01-01T00:00:00.000Z", "2024-02-01T00:00:00.000Z",
                                  "2024-03-01T00:00:00.000Z"};
    auto list = [&] {
        std::string items;
        for (int id = 0; id < 10; ++id) {
            if (random.below(3) == 0) continue;
            std::string item = R"({"id":"r)" + std::to_string(id) + "\"";
            if (const char* t = times[random.below(4)]; *t) item += R"(,"updatedAt":")" + std::string(t) + "\"";
            if (random.below(3) == 0) item += R"(,"deletedAt":"2024-01-15T00:00:00.000Z")";
            item += R"(,"v":)" + std::to_string(random.below(1000)) + "}";
            items += (items.empty() ? "" : ",") + item;
        }
        return "[" + items + "]";
    };
    return mergeFormOf(R"({"holdings":)" + list() + R"(,"loans":)" + list() + "}");
}

struct Version {
    std::string updatedAt;
    bool deleted;
    friend bool operator==(const Version&, const Version&) = default;
};

// Keys are prefixed h/ or l/, so the same id in both collections stays distinct.
std::map<std::string, Version> versions(const MergeForm& doc) {
    std::map<std::string, Version> out;
    for (const auto* list : {&doc.document->holdings, &doc.document->loans})
        for (const auto& r : ledger::items(*list))
            out[(list == &doc.document->holdings ? "h/" : "l/") + r->id] = {r->updatedAt, isDeleted(*r)};
    return out;
}

// Over 400 seeds, merging a into b and b into a give the same version for every record. Merging
// the result again with either input adds and updates nothing, keeps the holdings count, and keeps
// every loan as the same object.
TEST(MergeProperty, TheOutcomeDoesNotDependOnWhichCopyIsLocalAndIsSettled) {
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Lcg random(seed);
        MergeForm a = randomDocument(random);
        MergeForm b = randomDocument(random);
        MergeForm ab = mergeDocuments(a, b, kNow, pairing::pairCheck).merged;
        MergeForm ba = mergeDocuments(b, a, kNow, pairing::pairCheck).merged;
        ASSERT_EQ(versions(ab), versions(ba));
        for (const MergeForm* input : {&a, &b}) {
            DocumentMerge again = mergeDocuments(ab, *input, kNow, pairing::pairCheck);
            for (const MergeCounts& counts : again.counts)
                ASSERT_EQ(counts.added + counts.updated, 0);
            ASSERT_EQ(again.merged.document->holdings->size(), ab.document->holdings->size());
            for (std::size_t i = 0; i < ab.document->loans->size(); ++i)
                ASSERT_EQ(again.merged.document->loans->at(i), ab.document->loans->at(i));
        }
    }
}

}  // namespace
}  // namespace oxbel::records
