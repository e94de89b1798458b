/*
 * Checks the helpers that write recurring decisions into a settings JSON value and read them back.
 * withLapseAnswer and withRecurringKind return either a new settings value or an error, and leave
 * their input untouched. decisionFor reads one key's record from the recurringDecisions map.
 */
#include "core/analysis/recurring_decisions.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/fixtures.hpp"

namespace oxbel::analysis {
namespace {

using testing::jsonOf;

TEST(RecurringDecisions, WritesKeepTheRecordsOtherMembers) {
    json::Value settings = jsonOf(R"({"schemaVersion":5,"recurringDecisions":{
        "netflix":{"kind":"subscription","decidedAt":"2025-01-01T00:00:00.000Z","note":"x"}}})");

    auto answered = withLapseAnswer(settings, "netflix", "cancelled", "2025-03-01");
    ASSERT_TRUE(answered) << answered.error();
    // The lapse answer and its date are appended after the existing members, which keep their
    // order, and unrelated settings such as schemaVersion survive.
    EXPECT_EQ(json::stringify(*answered),
              R"({"schemaVersion":5,"recurringDecisions":{"netflix":{"kind":"subscription",)"
              R"("decidedAt":"2025-01-01T00:00:00.000Z","note":"x","lapse":"cancelled","lapseAt":"2025-03-01"}}})");

    // Setting a kind records the given timestamp as decidedAt.
    auto sorted = withRecurringKind(*answered, "agl|sent", "sent", "2025-03-02T01:02:03.004Z");
    ASSERT_TRUE(sorted);
    RecurringDecision d = decisionFor((*sorted)["recurringDecisions"], "agl|sent");
    EXPECT_EQ(d.kind, "sent");
    EXPECT_EQ(d.decidedAt, "2025-03-02T01:02:03.004Z");
    EXPECT_EQ(decisionFor((*sorted)["recurringDecisions"], "netflix").lapse, "cancelled");
    // The input is never changed.
    EXPECT_EQ(decisionFor(settings["recurringDecisions"], "netflix").lapse, "");
}

TEST(RecurringDecisions, RefusesUnknownAnswersAndReadsBadRecordsAsNone) {
    json::Value settings = jsonOf(R"({"recurringDecisions":{"a":"bill","b":{"kind":7}}})");
    // Kinds and lapse answers must be known words, and the key must be non-empty; each refusal
    // returns an error instead of a value.
    EXPECT_EQ(withRecurringKind(settings, "a", "rent", "t").error(),
              "\"rent\" is not a kind of recurring movement.");
    EXPECT_FALSE(withLapseAnswer(settings, "a", "gone", "2025-01-01"));
    EXPECT_FALSE(withRecurringKind(settings, "", "bill", "t"));
    // A record that is a bare string, or whose kind is not a string, reads as an empty kind.
    EXPECT_EQ(decisionFor(settings["recurringDecisions"], "a").kind, "");
    EXPECT_EQ(decisionFor(settings["recurringDecisions"], "b").kind, "");
    // A stored record that is not an object is replaced by a proper one.
    auto fixed = withRecurringKind(settings, "a", "bill", "t");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(decisionFor((*fixed)["recurringDecisions"], "a").kind, "bill");
    // Settings without the map get one.
    auto fresh = withRecurringKind(jsonOf("{}"), "k", "none", "t");
    ASSERT_TRUE(fresh);
    // A new record holds just kind and decidedAt.
    EXPECT_EQ(json::stringify(*fresh), R"({"recurringDecisions":{"k":{"kind":"none","decidedAt":"t"}}})");
}

}  // namespace
}  // namespace oxbel::analysis
