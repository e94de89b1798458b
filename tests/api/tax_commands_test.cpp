/*
 * Checks the tax commands on a year where some rows still wait for a profile. While such rows
 * exist, the view shows a gate instead of the card and reports are refused with the gate's title.
 * tax_assign files the waiting rows as one undoable step, either all of them or one named by id.
 * TaxRig seeds one account and three transactions, loads the owner, and registers the tax
 * commands. Its call marks a failed reply as a test failure and returns a null value.
 */
#include <gtest/gtest.h>

#include "tests/api/session_rig.hpp"

namespace oxbel::api {
namespace {

// A year with two rows waiting for a profile and one that has its profile.
struct TaxRig : testing::SessionRig {
    TaxRig() {
        store.putRecord("accounts", "E", R"({"id":"E","name":"Everyday"})");
        store.putRecord("transactions", "u1", R"({"id":"u1","date":"2024-08-01","type":"income","amount":50000,"account":"E","profile":"Unassigned","category":"Income","description":"Pay"})");
        store.putRecord("transactions", "u2", R"({"id":"u2","date":"2024-08-02","type":"expense","amount":20,"account":"E","profile":"Unassigned","category":"Groceries"})");
        store.putRecord("transactions", "p1", R"({"id":"p1","date":"2024-08-03","type":"expense","amount":5,"account":"E","profile":"Personal","category":"Groceries"})");
        owner.load();
        addTaxCommands(table, session);
    }

    // Returns a null json::Value on failure, so later reads on it fail their checks instead of
    // crashing.
    json::Value call(std::string_view name, std::string_view args) {
        Reply reply = table.invokeText(name, args);
        EXPECT_TRUE(reply) << name << ": " << (reply ? "" : reply.error());
        return reply ? *reply : json::Value();
    }
};

TEST(TaxCommands, AssigningAllUnlocksTheYearAndOneUndoLocksItAgain) {
    TaxRig rig;
    json::Value view = rig.call("tax_view", R"({"year":"2024"})");
    // Only u1 and u2 count toward the title; p1 already has a profile.
    EXPECT_EQ(view["gate"]["title"].asString(), "2 transactions still need a profile");
    EXPECT_EQ(view["gate"]["applyLabel"].asString(), "Apply to all 2");
    EXPECT_TRUE(view["card"].isNull());
    // Reports are refused while rows wait, and the error repeats the gate's title.
    const Reply refused = rig.table.invokeText("tax_report", R"({"id":"individual","year":"2024"})");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "2 transactions still need a profile");
    // Assigning rows to Unassigned itself is refused.
    EXPECT_FALSE(rig.table.invokeText("tax_assign", R"({"year":"2024","profile":"Unassigned"})"));
    // An id that is no longer in the ledger fails the call rather than being skipped.
    EXPECT_FALSE(rig.table.invokeText("tax_assign", R"({"year":"2024","id":"gone","profile":"Personal"})"))
        << "a row deleted meanwhile is refused, not passed over";

    // Without an id, every waiting row in the year gets the profile. The gate clears and the card
    // appears.
    view = rig.call("tax_assign", R"({"year":"2024","profile":"Contractor"})");
    EXPECT_TRUE(view["gate"].isNull());
    EXPECT_EQ(view["card"]["total"].asString(), "$6,538.00");
    const json::Value report = rig.call("tax_report", R"({"id":"individual","year":"2024"})");
    // Entry 2 of the report lines is the business item, now carrying u1's income under Contractor.
    EXPECT_EQ(report["lines"].asArray()[2]["amount"].asString(), "$50,000.00") << "Item 2, business";

    // undo returns the step's label, and it brings both rows back to Unassigned.
    EXPECT_EQ(rig.owner.undo(), "Assign profiles");
    view = rig.call("tax_view", R"({"year":"2024"})");
    EXPECT_EQ(view["gate"]["title"].asString(), "2 transactions still need a profile");

    // With an id only that row is filled. The title drops to the singular wording for the one row
    // left.
    view = rig.call("tax_assign", R"({"year":"2024","id":"u2","profile":"Personal"})");
    EXPECT_EQ(view["gate"]["title"].asString(), "1 transaction still needs a profile");
    EXPECT_EQ(rig.owner.undo(), "Assign profiles");
}

}  // namespace
}  // namespace oxbel::api
