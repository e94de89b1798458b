/*
 * Drives the dashboard and budget-cap commands through a session over a stored ledger of one
 * account and three January 2025 transactions, with the day set per test. Tests read the JSON
 * views the commands answer, the owner's settings and the store's write count. The rig zeroes that
 * count after loading, so only writes made by commands are counted. Device preferences steer row
 * order and the tree period. A store that fails to read shows how commands refuse when no ledger
 * is loaded.
 */
#include <gtest/gtest.h>

#include "tests/api/session_rig.hpp"

namespace oxbel::api {
namespace {

// An owner loaded from a small stored ledger, behind the dashboard's commands.
struct DashboardRig : testing::SessionRig {

    // The day is set before loading so month-bound figures, such as rollovers, are worked out for
    // that day. Commands are registered after the load, so the first command finds the ledger
    // already loaded.
    explicit DashboardRig(std::string_view today) {
        clock.day = std::string(today);
        store.putRecord("accounts", "A", R"({"id":"A","name":"Everyday","short":"CBA","balance":100,"balanceDate":"2024-12-01"})");
        store.putRecord("transactions", "t1", R"({"id":"t1","date":"2025-01-03","type":"income","amount":1000,"account":"A","description":"Pay"})");
        store.putRecord("transactions", "t2", R"({"id":"t2","date":"2025-01-05","type":"expense","amount":300,"account":"A","category":"Groceries","description":"Shop"})");
        store.putRecord("transactions", "t3", R"({"id":"t3","date":"2025-01-06","type":"invest","amount":50,"account":"A","description":"Shares"})");
        owner.load();
        store.writes = 0;  // loading stamps and saves the stored rows; count only what commands write
        addDashboardCommands(table, session);
    }

    // An error reply fails the current test, but an empty value is still returned so the caller
    // can go on with its remaining checks.
    json::Value call(std::string_view name, const json::Value& args = json::Object{}) {
        Reply reply = table.invoke(name, args);
        EXPECT_TRUE(reply) << name << ": " << (reply ? "" : reply.error());
        return reply ? *reply : json::Value();
    }
};

// Finds a metric by its label rather than its position, and answers "missing" so an absent label
// fails the comparison with a readable value.
std::string metric(const json::Value& view, std::string_view label) {
    for (const json::Value& m : view["metrics"].asArray())
        if (m["label"].asString() == label) return std::string(m["value"].asString());
    return "missing";
}

TEST(DashboardCommands, DashboardShowsTheMonthsFigures) {
    DashboardRig rig("2025-01-20");
    json::Value view = rig.call("dashboard_view");
    EXPECT_EQ(view["month"].asString(), "January 2025");
    EXPECT_EQ(metric(view, "Income"), "$1,000");
    EXPECT_EQ(metric(view, "Spent"), "$300");
    // This figure matches 1000 income less 300 spent less 50 invested.
    EXPECT_EQ(metric(view, "Net flow"), "+$650");
    EXPECT_EQ(view["rows"].asArray()[0]["name"].asString(), "metrics");
    EXPECT_EQ(rig.store.writes, 0) << "a month with nothing to carry writes nothing";
}

TEST(DashboardCommands, SavedRowOrderAndTreePeriodComeFromDevicePreferences) {
    DashboardRig rig("2025-01-20");
    // A saved order that names an unknown row must be tolerated. The expected order still has four
    // entries and starts with the known saved names, Spent then Income.
    rig.preferences.values["oxbel_order_row_metrics"] = R"(["Spent","Gone","Income"])";
    // A saved chart order that is not JSON must not stop the view from answering.
    rig.preferences.values["oxbel_order_row_charts"] = "not json";
    rig.preferences.values["oxbel_map_period"] = "all";
    json::Value view = rig.call("dashboard_view");
    const json::Value& order = view["rows"].asArray()[0]["order"];
    ASSERT_EQ(order.asArray().size(), 4u);
    EXPECT_EQ(order.asArray()[0].asString(), "Spent");
    EXPECT_EQ(order.asArray()[1].asString(), "Income");
    EXPECT_EQ(view["profileTree"]["period"].asString(), "all");
}

TEST(DashboardCommands, OpeningALaterMonthRecordsTheShortfallAndRewritesItOnlyWhenItChanges) {
    // A February day makes January a closed month, so its shortfall is recorded under "2025-01" in
    // the goalRollovers setting.
    DashboardRig rig("2025-02-02");
    json::Value view = rig.call("dashboard_view");
    // January: income 1000, goals 250 each; invested 50 leaves 200, saved nothing leaves 250.
    const json::Value& rollovers = rig.owner.state()->settings["goalRollovers"];
    ASSERT_TRUE(rollovers["2025-01"].isNumber()) << json::stringify(rollovers);
    EXPECT_EQ(rollovers["2025-01"].asNumber(), 450);
    // Half of the 450 shortfall joins each goal's target, giving $225.
    EXPECT_EQ(view["goal"]["bars"].asArray()[0]["figures"].asString(), "$0 / $225 (25%)") << "half of it joins each goal";
    // The count is taken after the first view so the second view can be checked to write nothing
    // while the recorded shortfall is unchanged.
    const int writes = rig.store.writes;
    rig.call("dashboard_view");
    EXPECT_EQ(rig.store.writes, writes) << "an entry that still holds is not written again";
}

TEST(DashboardCommands, CapsAreSetReplacedAndRemovedInOneChangeEach) {
    // On 2025-01-08 the weekly cap's window takes in the 300 Groceries expense dated 2025-01-05,
    // so the card shows $300.00 spent and the cap is over.
    DashboardRig rig("2025-01-08");
    json::Value screen = rig.call("budget_cap_set", json::Object{{"category", "Groceries"}, {"limit", "250"}, {"period", "week"}});
    ASSERT_EQ(screen["cards"].asArray().size(), 1u);
    EXPECT_EQ(screen["cards"].asArray()[0]["spent"].asString(), "$300.00");
    EXPECT_EQ(screen["overHeading"].asString(), "1 cap over the limit");
    EXPECT_EQ(rig.store.writes, 1);

    screen = rig.call("budget_cap_set", json::Object{{"category", "Groceries"}, {"limit", "400"}, {"period", "fortnight"}});
    ASSERT_EQ(screen["cards"].asArray().size(), 1u);
    EXPECT_EQ(screen["cards"].asArray()[0]["of"].asString(), "of $400.00 this fortnight");
    // Replacing the cap stores a new anchor date with it, and the test expects 2025-01-05.
    EXPECT_EQ(rig.owner.state()->settings["budgetCaps"]["Groceries"]["anchor"].asString(), "2025-01-05");

    // Zero, negative, non-numeric and empty limits are each refused. The write count still being 2
    // afterwards shows that none of them saved anything.
    for (const char* bad : {"0", "-5", "abc", ""}) {
        SCOPED_TRACE(bad);
        Reply refused = rig.table.invoke("budget_cap_set", json::Object{{"category", "Groceries"}, {"limit", bad}, {"period", "week"}});
        EXPECT_FALSE(refused);
    }
    EXPECT_EQ(rig.store.writes, 2);

    // Removing the cap takes exactly one more write, bringing the total to 3.
    screen = rig.call("budget_cap_remove", json::Object{{"category", "Groceries"}});
    EXPECT_TRUE(screen["cards"].asArray().empty());
    EXPECT_EQ(rig.store.writes, 3);
}

// Fault: budget_cap_set stored a cap on a category the ledger does not have.
TEST(DashboardCommands, ACapOnACategoryThatDoesNotExistIsRefusedAndNothingIsStored) {
    DashboardRig rig("2025-01-08");
    Reply refused = rig.table.invoke("budget_cap_set", json::Object{{"category", "Moon rent"}, {"limit", "250"}, {"period", "week"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "There is no category called \"Moon rent\".");
    // No write and a null budgetCaps entry show that the refusal leaves both the store and the
    // settings untouched.
    EXPECT_EQ(rig.store.writes, 0);
    EXPECT_TRUE(rig.owner.state()->settings["budgetCaps"]["Moon rent"].isNull());
}

TEST(DashboardCommands, RefusesWhenTheLedgerCouldNotLoadAndForMissingArguments) {
    // The session loads the ledger at the first command; a store that cannot be read leaves none.
    testing::SessionRig rig;
    // failRead makes the owner's load fail. Each command then answers exactly the owner's load
    // error text instead of a view.
    rig.store.failRead = true;
    addDashboardCommands(rig.table, rig.session);
    for (const char* name : {"dashboard_view", "budget_caps_view"}) {
        Reply reply = rig.table.invoke(name, json::Object{});
        ASSERT_FALSE(reply) << name;
        EXPECT_EQ(reply.error(), *rig.owner.loadError());
    }
    EXPECT_EQ(rig.store.writes, 0);
    DashboardRig loaded("2025-01-20");
    // budget_cap_set is refused when it gets a category without a limit or period.
    EXPECT_FALSE(loaded.table.invoke("budget_cap_set", json::Object{{"category", "Groceries"}}));
    // A quick view for an account key the ledger lacks is refused.
    EXPECT_FALSE(loaded.table.invoke("dashboard_quick_view", json::Object{{"kind", "account"}, {"key", "nope"}}));
    // A profile quick view labels its balance as covering all time.
    json::Value quick = loaded.call("dashboard_quick_view", json::Object{{"kind", "profile"}, {"key", "Personal"}});
    EXPECT_EQ(quick["balanceLabel"].asString(), "Balance (all time)");
}

}  // namespace
}  // namespace oxbel::api
