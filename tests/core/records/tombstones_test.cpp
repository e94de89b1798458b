/*
 * Tests for deletion tombstones. They cover normalising one record and uniting two lists into one
 * entry per id. They also cover the round trip: inlineTombstones turns a document's "_deleted"
 * list into marked rows inside their collections, and splitTombstones takes them back out. The
 * round trip passes in the transfer pair check, so a row whose partner did not survive loses its
 * pair id.
 */
#include "core/records/tombstones.hpp"

#include <gtest/gtest.h>

#include "core/pairing/transfer_pairing.hpp"
#include "core/records/document_json.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::records {
namespace {

using ledger::Tombstone;
using testing::jsonOf;

// Prints each tombstone as collection/id, updatedAt and deletedAt, so an empty time shows as a
// double space in the expected strings.
std::string describe(const std::vector<Tombstone>& list) {
    std::string out;
    for (const Tombstone& t : list)
        out += t.collection + "/" + t.id + " " + t.updatedAt + " " + t.deletedAt + "; ";
    return out;
}

TEST(Tombstones, NormaliseFillsBothTimes) {
    // A missing deletedAt is filled from updatedAt, and when both are missing both become the
    // epoch start.
    EXPECT_EQ(describe({*normaliseTombstone({"loans", "x", "2024-03-01T00:00:00.000Z", ""})}),
              "loans/x 2024-03-01T00:00:00.000Z 2024-03-01T00:00:00.000Z; ");
    EXPECT_EQ(describe({*normaliseTombstone({"loans", "x", "", ""})}),
              "loans/x 1970-01-01T00:00:00.000Z 1970-01-01T00:00:00.000Z; ");
    EXPECT_EQ(describe({*normaliseTombstone({"loans", "x", "", "2024-03-02T00:00:00.000Z"})}),
              "loans/x  2024-03-02T00:00:00.000Z; ")
        << "one with deletedAt stays as it is";
    // A tombstone with no collection or no id is rejected rather than normalised.
    EXPECT_FALSE(normaliseTombstone({"", "x", "", ""}));
    EXPECT_FALSE(normaliseTombstone({"loans", "", "", ""}));
}

TEST(Tombstones, UniteKeepsOnePerIdTheLaterDeletion) {
    std::vector<Tombstone> a = {{"transactions", "1", "", "2024-01-01T00:00:00.000Z"},
                                {"transactions", "2", "", "2024-05-01T00:00:00.000Z"},
                                {"", "bad", "", ""}};
    std::vector<Tombstone> b = {{"transactions", "2", "", "2024-06-01T00:00:00.000Z"},
                                {"accounts", "1", "", "2024-01-01T00:00:00.000Z"},
                                {"holdings", "3", "2024-02-01T00:00:00.000Z", ""}};
    // The invalid entry in a is dropped and transactions/2 takes b's later June deletion over May.
    // holdings/3 comes out normalised, and accounts/1 does not appear beside transactions/1, which
    // shares its id and deletion time.
    EXPECT_EQ(describe(uniteTombstones(a, b)),
              "transactions/1  2024-01-01T00:00:00.000Z; "
              "transactions/2  2024-06-01T00:00:00.000Z; "
              "holdings/3 2024-02-01T00:00:00.000Z 2024-02-01T00:00:00.000Z; ");
    // Uniting a list with itself collapses each duplicate and still drops the invalid entry, which
    // leaves 2.
    EXPECT_EQ(uniteTombstones(a, a).size(), 2u);
}

TEST(Tombstones, InlineThenSplitGivesTheStoredFormBackWithPairsChecked) {
    auto stored = documentFromJson(jsonOf(R"({
        "transactions": [
            {"id":"o","type":"sent","amount":5,"date":"2024-07-01","account":"A","transferPairId":"p"},
            {"id":"k","type":"expense","amount":1,"date":"2024-07-01","account":"A"}],
        "accounts": [{"id":"A","name":"Main"}],
        "_deleted": [
            {"collection":"transactions","id":"i","updatedAt":"2024-07-02T00:00:00.000Z"},
            {"collection":"accounts","id":"B","updatedAt":"2024-07-03T00:00:00.000Z",
             "deletedAt":"2024-07-03T00:00:00.000Z"}],
        "schemaVersion": 5})"));
    MergeForm merged = inlineTombstones(stored);
    const auto& txs = *merged.document->transactions;
    ASSERT_EQ(txs.size(), 3u);
    // A tombstone becomes a row holding only id, updatedAt and a deletedAt copied from updatedAt.
    EXPECT_EQ(json::stringify(txs[2]->data),
              R"({"id":"i","updatedAt":"2024-07-02T00:00:00.000Z","deletedAt":"2024-07-02T00:00:00.000Z"})");
    EXPECT_EQ(merged.document->accounts->size(), 2u);
    EXPECT_TRUE(merged.document->deleted->empty());

    // Splitting pulls each deleted-marked row back into the list in normalised form, transactions
    // before accounts in the expected output.
    auto back = splitTombstones(merged, pairing::pairCheck);
    EXPECT_EQ(describe(*back->deleted),
              "transactions/i 2024-07-02T00:00:00.000Z 2024-07-02T00:00:00.000Z; "
              "accounts/B 2024-07-03T00:00:00.000Z 2024-07-03T00:00:00.000Z; ");
    ASSERT_EQ(back->transactions->size(), 2u);
    EXPECT_EQ((*back->transactions)[0]->type, "sent");
    EXPECT_EQ((*back->transactions)[0]->transferPairId, "") << "its partner is deleted";
    // Compares the row handles, so the untouched row k comes back as the same object and is not
    // rebuilt.
    EXPECT_EQ((*back->transactions)[1], txs[1]);
    EXPECT_EQ(back->accounts->size(), 1u);
}

}  // namespace
}  // namespace oxbel::records
