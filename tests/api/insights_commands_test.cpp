/*
 * Tests for the insights commands over one account and a three-month run of the same 12 expense,
 * which the commands offer for sorting as a recurring payment. Each answer is stored under the
 * merchant key in the ledger settings as its own undo step. The chosen period window lives in
 * device preferences instead. Refused requests must leave both the settings and the undo history
 * untouched.
 */
#include <gtest/gtest.h>

#include "core/categorise/merchant_key.hpp"
#include "tests/api/session_rig.hpp"

namespace oxbel::api {
namespace {

// A monthly subscription nobody has sorted yet, on 2025-01-02.
struct InsightsRig : testing::SessionRig {
    InsightsRig() {
        store.putRecord("accounts", "E", R"({"id":"E","name":"Everyday","balance":1000})");
        // Three expenses on the first of consecutive months, each of the same amount and
        // description, make the pattern the recurring sort picks up.
        const char* dates[] = {"2024-10-01", "2024-11-01", "2024-12-01"};
        for (int i = 0; i < 3; ++i)
            store.putRecord("transactions", "s" + std::to_string(i),
                            std::string(R"({"id":"s)") + std::to_string(i) + R"(","date":")" + dates[i] +
                                R"(","type":"expense","amount":12,"account":"E","description":"Streamflix"})");
        owner.load();
        addInsightsCommands(table, session);
    }

    // Defaults to an empty argument object for commands that take none.
    json::Value call(std::string_view name, std::string_view args = "{}") {
        Reply reply = table.invokeText(name, args);
        EXPECT_TRUE(reply) << name << ": " << (reply ? "" : reply.error());
        return reply ? *reply : json::Value();
    }
    // Built with the same merchantKey function, so the tests address the entry the commands store
    // decisions under.
    std::string key = categorise::merchantKey("Streamflix");
};

TEST(InsightsCommands, EachAnswerIsOneUndoStepAndShowsAtOnce) {
    InsightsRig rig;
    // Before any answer, the view asks for this payment to be sorted.
    EXPECT_FALSE(rig.call("insights_view")["recurring"]["sort"].isNull());
    // Deciding it is a subscription removes the sort prompt and counts it as confirmed in the same
    // reply, with no separate view call.
    json::Value sorted = rig.call("recurring_decide", R"({"key":")" + rig.key + R"(","kind":"subscription"})");
    EXPECT_TRUE(sorted["recurring"]["sort"].isNull());
    EXPECT_EQ(sorted["recurring"]["subscriptions"]["side"].asString(), "1 confirmed");
    const json::Value& stored = rig.owner.state()->settings["recurringDecisions"][rig.key];
    // The decision is stamped with the rig clock's full time.
    EXPECT_EQ(stored["decidedAt"].asString(), "2025-01-02T03:04:05.678Z");

    json::Value answered = rig.call("recurring_answer", R"({"key":")" + rig.key + R"(","lapse":"paused"})");
    // The lapse answer records only the day part of that same clock time.
    EXPECT_EQ(rig.owner.state()->settings["recurringDecisions"][rig.key]["lapseAt"].asString(), "2025-01-02");
    // Undo runs latest first. Undoing the answer clears lapse, and undoing the decision brings the
    // sort prompt back.
    EXPECT_EQ(rig.owner.undo(), "Answer about a stopped payment");
    EXPECT_EQ(rig.owner.state()->settings["recurringDecisions"][rig.key]["lapse"].asString(), "");
    EXPECT_EQ(rig.owner.undo(), "Sort a recurring payment");
    EXPECT_FALSE(rig.call("insights_view")["recurring"]["sort"].isNull());
}

TEST(InsightsCommands, RefusesUnknownAnswersAndChangesNothing) {
    InsightsRig rig;
    // An unknown kind is refused, and the message quotes the rejected value.
    const Reply refused = rig.table.invokeText("recurring_decide", R"({"key":")" + rig.key + R"(","kind":"maybe"})");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "\"maybe\" is not a kind of recurring movement.");
    EXPECT_FALSE(rig.table.invokeText("recurring_answer", R"({"key":")" + rig.key + R"(","lapse":"gone"})"));
    EXPECT_FALSE(rig.table.invokeText("insights_period", R"({"choice":"decade","value":"x"})"));
    // None of the three refused requests stored a decision or left an undo step.
    EXPECT_TRUE(rig.owner.state()->settings["recurringDecisions"][rig.key].isNull());
    EXPECT_FALSE(rig.owner.canUndo());
}

TEST(InsightsCommands, TheWindowAndTheDayOrWeekChoiceAreDevicePreferences) {
    InsightsRig rig;
    EXPECT_EQ(rig.call("insights_view")["period"]["key"].asString(), "2025-01");  // today's month
    json::Value fy = rig.call("insights_period", R"({"choice":"year","value":"fy2024"})");
    EXPECT_EQ(fy["period"]["key"].asString(), "fy2024");
    // The chosen period goes into device preferences under its own key, not into the ledger
    // settings.
    EXPECT_EQ(rig.preferences.get("oxbel_insights_period"), "fy2024");
    json::Value march = rig.call("insights_period", R"({"choice":"month","value":"03"})");
    EXPECT_EQ(march["period"]["key"].asString(), "2024-03");  // March of the year FY 2024-25 starts
    // A stored safe-period value of fortnight comes back as the day choice in the view.
    rig.preferences.set("oxbel_safe_period", "fortnight");
    EXPECT_EQ(rig.call("insights_view")["spendPeriod"]["id"].asString(), "day");
}

}  // namespace
}  // namespace oxbel::api
