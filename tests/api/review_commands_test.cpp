/*
 * Tests the two review decks over a session rig with one account, E, and two unassigned rows, u1
 * and u2, that share a merchant description and an automatic "Other" category. The triage deck
 * files rows into accounts, the category deck categorises by merchant, and each deck gathers its
 * choices and applies them when the opening ends. The tests check the position and tally text, the
 * refusals when a deck is closed or a choice is not offered, and that one opening's changes,
 * including a new account or a remembered merchant, come back with a single undo.
 */
#include <gtest/gtest.h>

#include "tests/api/session_rig.hpp"

namespace oxbel::api {
namespace {

// An owner with rows waiting for an account and a merchant waiting for a category.
struct DeckRig : testing::SessionRig {

    // The store must hold the account and rows before owner.load reads them; only the review
    // commands are added.
    DeckRig() {
        store.putRecord("accounts", "E", R"({"id":"E","name":"Everyday"})");
        store.putRecord("transactions", "u1", R"({"id":"u1","date":"2025-03-01","type":"expense","amount":3,"account":"Unassigned","profile":"Personal","description":"CAFE LUNA","category":"Other","categorySource":"auto"})");
        store.putRecord("transactions", "u2", R"({"id":"u2","date":"2025-03-02","type":"expense","amount":3,"account":"Unassigned","profile":"Personal","description":"CAFE LUNA","category":"Other","categorySource":"auto"})");
        owner.load();
        addReviewCommands(table, session);
    }

    // Fails the test on an error reply, yet returns a null value so the checks after it still run.
    json::Value call(std::string_view name, std::string_view args = "{}") {
        Reply reply = table.invokeText(name, args);
        EXPECT_TRUE(reply) << name << ": " << (reply ? "" : reply.error());
        return reply ? *reply : json::Value();
    }

    // Finds a row by a linear scan and throws if there is none, so a wrong id fails loudly instead
    // of reading nothing.
    const ledger::Transaction& tx(std::string_view id) const {
        for (const auto& t : ledger::items(owner.state()->transactions))
            if (t->id == id) return *t;
        throw std::logic_error("no such row");
    }
};

TEST(ReviewCommands, TheTriageDeckAppliesItsChoicesAndANewAccountAsOneUndoableStep) {
    DeckRig rig;
    json::Value view = rig.call("triage_open", R"({"kind":"account"})");
    EXPECT_EQ(view["position"].asString(), "1 of 2");
    // Making a new account also files the current card into it, which moves the deck to its second
    // card.
    view = rig.call("triage_new_account", R"({"name":"Cash"})");
    EXPECT_EQ(view["position"].asString(), "2 of 2");
    EXPECT_EQ(view["tally"].asString(), "1 filed · 0 skipped");
    view = rig.call("triage_act", R"({"action":"skip"})");
    EXPECT_TRUE(view["card"].isNull());
    EXPECT_EQ(view["endBody"].asString(), "1 skipped, so it stays unassigned. Applying is one step, and one undo puts it all back.");
    // A choice that is not offered is refused even after the last card.
    EXPECT_FALSE(rig.table.invokeText("triage_act", R"({"action":"choose","value":"nope"})"));

    // Apply files only u1, the skipped u2 stays Unassigned, and Cash is added as the last account.
    EXPECT_EQ(rig.call("triage_apply").asString(), "1 transaction filed. Undo is available.");
    const auto& accounts = ledger::items(rig.owner.state()->accounts);
    EXPECT_EQ(accounts.back()->name, "Cash");
    EXPECT_EQ(rig.tx("u1").account, accounts.back()->id);
    EXPECT_EQ(rig.tx("u2").account, "Unassigned");
    // One undo named "File into accounts" returns u1 to Unassigned.
    EXPECT_EQ(rig.owner.undo(), "File into accounts");
    EXPECT_EQ(rig.tx("u1").account, "Unassigned");
    // The apply closed the opening, so applying again answers null.
    EXPECT_TRUE(rig.call("triage_apply").isNull()) << "the opening closed with the apply";
}

TEST(ReviewCommands, ADeckRefusesAStepItCannotTakeWithTheCoresMessage) {
    DeckRig rig;
    struct Row { const char* command; const char* args; const char* error; };
    // The rows run in order on one rig. A null error means the step must succeed: opening the
    // profile deck makes triage_new_account refuse, and the account deck is then opened for the
    // refused choice. The category deck opens while triage is still open.
    const Row rows[] = {
        {"triage_act", R"({"action":"skip"})", "The deck is not open."},
        {"category_deck_act", R"({"action":"skip"})", "The deck is not open."},
        {"triage_open", R"({"kind":"profile"})", nullptr},
        {"triage_new_account", R"({"name":"Cash"})", "The deck is not open."},  // not the account deck
        {"triage_open", R"({"kind":"account"})", nullptr},
        {"triage_act", R"({"action":"choose","value":"Nobody"})", "That is not one of the choices."},
        {"category_deck_open", "{}", nullptr},
        {"category_deck_act", R"({"action":"choose","category":"No such"})", "That is not one of the choices."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " " + row.args);
        Reply reply = rig.table.invokeText(row.command, row.args);
        if (!row.error) {
            ASSERT_TRUE(reply) << reply.error();
            continue;
        }
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error(), row.error);
    }
    // Choosing E moves the deck from card 1 to card 2, so the refused "Nobody" choice did not move
    // it.
    EXPECT_EQ(rig.call("triage_act", R"({"action":"choose","value":"E"})")["position"].asString(), "2 of 2")
        << "a refused choice decided nothing";
}

TEST(ReviewCommands, EveryChangeInOneOpeningOfTheCategoryDeckIsOneUndo) {
    DeckRig rig;
    rig.call("category_deck_open");
    // The scope of "just the first" applies to the first choice only; the second choice files the
    // other row with the same category.
    rig.call("category_deck_act", R"({"action":"scope","justFirst":true})");
    rig.call("category_deck_act", R"({"action":"choose","category":"Groceries"})");
    json::Value view = rig.call("category_deck_act", R"({"action":"choose","category":"Groceries"})");
    EXPECT_TRUE(view["finished"].asBool());
    EXPECT_EQ(rig.tx("u1").category, "Groceries");
    EXPECT_EQ(rig.tx("u2").category, "Groceries");
    // Categorising also remembers the merchant in the settings.
    EXPECT_FALSE(rig.owner.state()->settings["merchantCategories"].asObject().empty());
    EXPECT_EQ(rig.call("category_deck_close").asString(), "2 transactions categorised. Undo is available.");

    // A single undo resets both rows and the remembered merchant, and no entry is left after it,
    // so the whole opening was one step.
    EXPECT_EQ(rig.owner.undo(), "Categorise by merchant");
    EXPECT_EQ(rig.tx("u1").category, "Other");
    EXPECT_EQ(rig.tx("u2").category, "Other");
    EXPECT_TRUE(rig.owner.state()->settings["merchantCategories"].asObject().empty())
        << "the merchant remembered goes back with the rows";
    EXPECT_FALSE(rig.owner.canUndo());
}

}  // namespace
}  // namespace oxbel::api
