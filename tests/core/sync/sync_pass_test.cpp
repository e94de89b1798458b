/*
 * Tests for the sync pass. They cover the ledger fingerprint that decides whether anything
 * changed, the merge of a pulled cloud copy into the local ledger and whether that merge owes a
 * push, the user-facing status texts, and the loop schedule that picks when a pull or a full sync
 * runs. Ledgers are built from JSON text with ledgerOf, and cloud copies come either from cloudOf
 * or from server-style rows through cloudDocument. Every merge shares the fixed clock kNow and a
 * CountingRandom source. The schedule tests drive LoopSchedule with plain millisecond times,
 * calling activate, documentIs, due and passEnded in the order a running loop would, so each
 * expectation depends on every call before it.
 */
#include "core/sync/sync_pass.hpp"

#include <gtest/gtest.h>

#include "core/records/document_json.hpp"
#include "core/sync/cloud_rows.hpp"
#include "core/sync/loop_schedule.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::sync {
namespace {

using testing::jsonOf;
using testing::ledgerOf;

// A fixed "now" is passed to every merge and push preparation, so results never depend on the wall
// clock.
constexpr const char* kNow = "2025-06-01T00:00:00.000Z";

// Parses JSON text straight into a record document and wraps it as the cloud side of a merge, for
// tests that need a cloud copy without going through server rows.
records::MergeForm cloudOf(std::string_view text) { return records::MergeForm{records::documentFromJson(jsonOf(text))}; }

// A ledger of two transactions (in the order given), one loan tombstone and a settings time.
ledger::LedgerPtr twoRows(const std::string& first, const std::string& second) {
    // The two transaction strings are spliced raw into the array, so each must be a complete JSON
    // object. Passing them in swapped order is how the fingerprint test checks that order does not
    // count.
    return ledgerOf(R"({"transactions": [)" + first + "," + second + R"(],
      "_deleted": [{"collection": "loans", "id": "l9", "updatedAt": "2025-01-03T00:00:00.000Z", "deletedAt": "2025-01-03T00:00:00.000Z"}],
      "settingsUpdatedAt": "2025-01-04T00:00:00.000Z"})");
}

// The fingerprint is only compared for equality. The expectations treat it as a function of
// versions (record ids with their updatedAt, tombstone times and the settings time), so a content
// edit without a new stamp leaves it unchanged.
TEST(Fingerprint, DependsOnVersionsOnlyNotOrderOrContents) {
    const std::string t1 = R"({"id": "t1", "amount": 1, "updatedAt": "2025-01-01T00:00:00.000Z"})";
    const std::string t2 = R"({"id": "t2", "amount": 2, "updatedAt": "2025-01-02T00:00:00.000Z"})";
    const auto a = twoRows(t1, t2);
    // The second ledger swaps t1 and t2 and gives t2 amount 99 under the same updatedAt. Equality
    // then shows that neither order nor contents enter the fingerprint.
    EXPECT_EQ(fingerprint(*a), fingerprint(*twoRows(R"({"id": "t2", "amount": 99, "updatedAt": "2025-01-02T00:00:00.000Z"})", t1)))
        << "reordered, one amount changed without a new stamp";
    // Only t1's updatedAt moves, from 01-01 to 01-05, and the amounts match, so the difference
    // comes from the stamp alone.
    EXPECT_NE(fingerprint(*a), fingerprint(*twoRows(R"({"id": "t1", "amount": 1, "updatedAt": "2025-01-05T00:00:00.000Z"})", t2)))
        << "an edit moves it";
    // Whatever else moves a version moves it too: each of these differs from `a` in one version.
    const struct {
        const char* name;
        const char* document;
    } moved[] = {
        {"a deletion mark's time", R"({"transactions": [)" R"({"id": "t1", "updatedAt": "2025-01-01T00:00:00.000Z"},)"
                                   R"({"id": "t2", "updatedAt": "2025-01-02T00:00:00.000Z"}],)"
                                   R"("_deleted": [{"collection": "loans", "id": "l9", "updatedAt": "2025-01-03T00:00:00.000Z", "deletedAt": "2025-01-07T00:00:00.000Z"}],)"
                                   R"("settingsUpdatedAt": "2025-01-04T00:00:00.000Z"})"},
        {"the settings time", R"({"transactions": [)" R"({"id": "t1", "updatedAt": "2025-01-01T00:00:00.000Z"},)"
                              R"({"id": "t2", "updatedAt": "2025-01-02T00:00:00.000Z"}],)"
                              R"("_deleted": [{"collection": "loans", "id": "l9", "updatedAt": "2025-01-03T00:00:00.000Z", "deletedAt": "2025-01-03T00:00:00.000Z"}],)"
                              R"("settingsUpdatedAt": "2025-01-08T00:00:00.000Z"})"},
        {"a record dropped", R"({"transactions": [{"id": "t1", "updatedAt": "2025-01-01T00:00:00.000Z"}],)"
                             R"("_deleted": [{"collection": "loans", "id": "l9", "updatedAt": "2025-01-03T00:00:00.000Z", "deletedAt": "2025-01-03T00:00:00.000Z"}],)"
                             R"("settingsUpdatedAt": "2025-01-04T00:00:00.000Z"})"},
        {"a record in another collection", R"({"transactions": [{"id": "t1", "updatedAt": "2025-01-01T00:00:00.000Z"}],)"
                                           R"("loans": [{"id": "t2", "updatedAt": "2025-01-02T00:00:00.000Z"}],)"
                                           R"("_deleted": [{"collection": "loans", "id": "l9", "updatedAt": "2025-01-03T00:00:00.000Z", "deletedAt": "2025-01-03T00:00:00.000Z"}],)"
                                           R"("settingsUpdatedAt": "2025-01-04T00:00:00.000Z"})"},
    };
    for (const auto& row : moved) {
        // Names the row in any failure message raised inside this iteration.
        SCOPED_TRACE(row.name);
        EXPECT_NE(fingerprint(*ledgerOf(row.document)), fingerprint(*a));
    }
}

// A pull whose rows come back with the server's own time forms ("+00:00", microseconds) must
// find nothing new: otherwise every pull owes a push and the loop pushes for ever.
TEST(MergeWithCloud, ServerTimeFormsChangeNothingAndOweNothing) {
    // The local copy holds one live transaction stamped at millisecond 120, one transaction
    // tombstone and a settings time with a currency. The pulled rows below describe exactly this
    // state in the server's form.
    const auto local = ledgerOf(R"({"transactions": [
        {"id": "t1", "amount": 1, "updatedAt": "2025-01-01T00:00:00.120Z"}],
      "_deleted": [{"collection": "transactions", "id": "t2", "updatedAt": "2025-01-02T00:00:00.000Z", "deletedAt": "2025-01-02T00:00:00.000Z"}],
      "currency": "AUD", "settingsUpdatedAt": "2025-01-04T00:00:00.000Z"})");
    // An opener that returns each row's value as it is, so only the handling of time forms is
    // under test.
    const Open open = [](const json::Value& v) -> Result<json::Value> { return v; };
    testing::CountingRandom random;
    // Both "+00:00" and "Z" are tried with six fractional digits, so either server suffix must
    // compare equal to the local millisecond stamps.
    for (const char* form : {"+00:00", "Z"}) {
        SCOPED_TRACE(form);
        // Row t1's .120000 must match local .120Z. Row t2 is deleted, with a deleted_at at whole
        // seconds, and must match the local tombstone.
        const std::vector<json::Value> rows = {
            jsonOf(std::string(R"({"id": "t1", "collection": "transactions", "data": {"amount": 1}, "updated_at": "2025-01-01T00:00:00.120000)") +
                   form + R"(", "deleted_at": null})"),
            jsonOf(std::string(R"({"id": "t2", "collection": "transactions", "data": {}, "updated_at": "2025-01-02T00:00:00.000000)") + form +
                   R"(", "deleted_at": "2025-01-02T00:00:00)" + form + R"("})")};
        const auto settings = jsonOf(std::string(R"({"data": {"currency": "AUD"}, "updated_at": "2025-01-04T00:00:00.000000)") + form + R"("})");
        OpenedRows opened;
        // cloudDocument returns a Result, so on failure the assertion prints its error text
        // instead of dereferencing an empty value.
        auto cloud = cloudDocument(rows, settings, open, forPush(local, kNow, random), opened);
        ASSERT_TRUE(cloud) << cloud.error();
        const PassMerge merge = mergeWithCloud(local, *cloud, kNow, random);
        EXPECT_FALSE(merge.owesPush);
        EXPECT_EQ(fingerprint(*merge.stored), fingerprint(*local));
        // In these tests counts[0] holds the transaction tallies (the localOnly check below uses
        // the same slot). Both t1 and t2 must land in unchanged.
        EXPECT_EQ(merge.counts[0].unchanged, 2);
        EXPECT_EQ(merge.counts[0].updated + merge.counts[0].added + merge.counts[0].conflicts, 0);
        EXPECT_FALSE(merge.changesLocal) << "the same records, marks and settings: nothing to apply";
    }
}

// One local transaction is merged against three cloud copies in turn: an empty cloud, an older
// version of t1 and a newer deletion of t1.
TEST(MergeWithCloud, OwesAPushForWhatOnlyThisCopyHolds) {
    const auto local = ledgerOf(R"({"transactions": [{"id": "t1", "updatedAt": "2025-01-01T00:00:00.000Z"}],
                                    "settingsUpdatedAt": "2025-01-04T00:00:00.000Z"})");
    testing::CountingRandom random;
    // The empty cloud lacks t1, so t1 counts as localOnly and the pass owes a push to send it up.
    const PassMerge empty = mergeWithCloud(local, cloudOf("{}"), kNow, random);
    EXPECT_TRUE(empty.owesPush);
    EXPECT_EQ(empty.counts[0].localOnly, 1);
    // The cloud's t1 is stamped a year earlier. The local version wins the conflict, so the cloud
    // must receive it, while the local ledger keeps what it has.
    const PassMerge older = mergeWithCloud(
        local, cloudOf(R"({"transactions": [{"id": "t1", "updatedAt": "2024-01-01T00:00:00.000Z"}], "settingsUpdatedAt": "2025-01-04T00:00:00.000Z"})"),
        kNow, random);
    EXPECT_TRUE(older.owesPush) << "a conflict this copy won";
    EXPECT_FALSE(older.changesLocal) << "the local version stays";
    // A deletion stamped after the local edit wins: t1 leaves the live list and stays only as a
    // tombstone. Nothing is owed because the cloud already holds the newer state.
    const PassMerge deleted = mergeWithCloud(
        local,
        cloudOf(R"({"transactions": [{"id": "t1", "updatedAt": "2025-02-01T00:00:00.000Z", "deletedAt": "2025-02-01T00:00:00.000Z"}],
                    "settingsUpdatedAt": "2025-01-04T00:00:00.000Z"})"),
        kNow, random);
    EXPECT_FALSE(deleted.owesPush);
    EXPECT_TRUE(deleted.changesLocal);
    EXPECT_TRUE(ledger::items(deleted.stored->transactions).empty());
    ASSERT_EQ(deleted.stored->deleted->size(), 1u) << "the deletion is kept as a tombstone";
    EXPECT_EQ(deleted.stored->deleted->at(0).id, "t1");
}

TEST(Texts, SyncedToastFailureAndLastSynced) {
    // Tallies are summed across all six slots. The 2 and 1 added make 3, with 1 updated, and 40 is
    // the pushed count.
    std::array<records::MergeCounts, 6> counts{};
    counts[0].added = 2;
    counts[0].updated = 1;
    counts[3].added = 1;
    EXPECT_EQ(syncedToast(counts, 40, std::nullopt), "Synced · 3 added, 1 updated, 40 pushed");
    // The receipts text is appended without its "Receipts · " prefix or its trailing full stop.
    EXPECT_EQ(syncedToast(counts, 40, std::string("Receipts · 2 uploaded, 1 failed.")),
              "Synced · 3 added, 1 updated, 40 pushed · 2 uploaded, 1 failed");
    // A network error with no status maps to the could-not-reach message.
    EXPECT_EQ(syncFailureText(cloud::cloudError("Connection timed out", std::nullopt)),
              "Sync failed: Could not reach the server. Check your connection and try again.");
    // A 400 that names a missing field points the user at a repair script; only that phrase is
    // checked.
    EXPECT_NE(syncFailureText(cloud::cloudError(R"(record "OLD" has no field "DELETED_AT")", 400)).find("repair script"),
              std::string::npos);
    EXPECT_EQ(lastSyncedText(std::nullopt), "Not synced yet");
    // Only the prefix is checked; how the time itself is formatted is left open.
    EXPECT_TRUE(lastSyncedText(std::string("2025-03-04T05:06:07.890Z")).starts_with("Last synced "));
}

// followUp combines the pass already waiting (if any) with a newly wanted one. A Sync outranks a
// Pull in either order, and with nothing waiting the new kind is kept.
TEST(FollowUp, ASyncIsNeverHiddenByAPull) {
    EXPECT_EQ(followUp(std::nullopt, PassKind::Pull), PassKind::Pull);
    EXPECT_EQ(followUp(PassKind::Pull, PassKind::Sync), PassKind::Sync);
    EXPECT_EQ(followUp(PassKind::Sync, PassKind::Pull), PassKind::Sync);
    EXPECT_EQ(followUp(PassKind::Sync, PassKind::Sync), PassKind::Sync);
}

// Activation makes a pull due at once, and a change makes a sync due 2500 ms after the last
// reported document.
TEST(LoopSchedule, PullsAtOnceThenSyncsAfterTheLastChange) {
    LoopSchedule loop;
    loop.activate(0);
    loop.documentIs("A", 0);
    EXPECT_EQ(loop.due(0), PassKind::Pull);
    // While a pass is running, due returns nothing even when something else is due.
    EXPECT_EQ(loop.due(100), std::nullopt) << "one pass at a time";
    // With no synced fingerprint yet, the document seen at 0 counts as a change, so a sync falls
    // due at 2500 and not at 2499.
    loop.passEnded(std::nullopt);
    EXPECT_EQ(loop.due(2499), std::nullopt);
    EXPECT_EQ(loop.due(2500), PassKind::Sync) << "the first look at the ledger schedules a full pass";
    loop.passEnded(std::string("A"));
    // Two edits 1 s apart: one sync 2.5 s after the second.
    loop.documentIs("B", 10000);
    loop.documentIs("C", 11000);
    EXPECT_EQ(loop.due(12600), std::nullopt);
    EXPECT_EQ(loop.due(13500), PassKind::Sync);
    loop.passEnded(std::string("C"));
    // A change that lands on the synced fingerprint (a pull that brought nothing) schedules nothing.
    loop.documentIs("C", 20000);
    EXPECT_EQ(loop.due(30000), std::nullopt);
    EXPECT_EQ(loop.due(60000), PassKind::Pull) << "the minute's pull";
}

// While a sync runs, passes that fall due are recorded as the single waiting pass instead of
// starting.
TEST(LoopSchedule, OneFollowUpWhereASyncReplacesAPull) {
    LoopSchedule loop;
    loop.activate(0);
    ASSERT_EQ(loop.due(0), PassKind::Pull);
    loop.passEnded(std::string("A"));
    loop.documentIs("B", 1000);
    ASSERT_EQ(loop.due(3500), PassKind::Sync);
    // While the sync runs: the minute's pull waits, and a change's sync takes its place.
    EXPECT_EQ(loop.due(60000), std::nullopt);
    EXPECT_EQ(loop.waiting(), PassKind::Pull);
    // C at 60000 wants a sync at 62500. Because a pass is still running, that sync replaces the
    // waiting pull.
    loop.documentIs("C", 60000);
    EXPECT_EQ(loop.due(62500), std::nullopt);
    EXPECT_EQ(loop.waiting(), PassKind::Sync);
    EXPECT_EQ(loop.due(120000), std::nullopt);
    EXPECT_EQ(loop.waiting(), PassKind::Sync) << "a pull never replaces a waiting sync";
    // Ending the pass lets the waiting sync start on the very next due call.
    loop.passEnded(std::nullopt);
    EXPECT_EQ(loop.due(120001), PassKind::Sync);
}

// deactivate drops the timers, the running pass and the synced fingerprint, so lastSynced reads
// empty afterwards.
TEST(LoopSchedule, BecomingInactiveForgetsEverything) {
    LoopSchedule loop;
    loop.activate(0);
    ASSERT_EQ(loop.due(0), PassKind::Pull);
    loop.passEnded(std::string("A"));
    loop.documentIs("B", 100);
    loop.deactivate();
    EXPECT_EQ(loop.due(5000), std::nullopt);
    EXPECT_EQ(loop.lastSynced(), "");
    loop.activate(6000);
    EXPECT_EQ(loop.due(6000), PassKind::Pull);
    loop.passEnded(std::nullopt);
    // The sync that B at 100 would have put at 2600 is gone. No document has been reported since
    // reactivation, so the pull ending without a fingerprint schedules nothing by 9000.
    EXPECT_EQ(loop.due(9000), std::nullopt) << "the change timer set before going inactive is gone";
}

}  // namespace
}  // namespace oxbel::sync
