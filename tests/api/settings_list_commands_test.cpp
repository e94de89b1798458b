/*
 * Checks the Settings list commands for profiles, categories, aliases and hospital cover against
 * an owner loaded through SessionRig. Each accepted change must be one step that the owner's undo
 * reverses and names in its toast. ListsRig seeds two stored transactions, loads the owner, and
 * then registers the list commands and the owner commands on the rig's shared table. Tests compare
 * the owner's ledger state before a command, after it, and after undo. They also check that
 * refused or empty input leaves no undo step.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ledger/categories.hpp"
#include "core/ledger/document.hpp"
#include "tests/api/session_rig.hpp"

namespace oxbel::api {
namespace {

// An owner loaded with a Contractor row and a row without a profile, behind the Settings list
// commands and the owner's undo.
struct ListsRig : testing::SessionRig {
    // c1 carries the Contractor profile and p1 has none, so both a rename that rewrites rows and a
    // row with no profile can be followed through undo.
    ListsRig() {
        store.putRecord("transactions", "c1", R"({"id":"c1","date":"2025-01-03","type":"income","amount":900,"account":"A","profile":"Contractor","description":"Invoice 7"})");
        store.putRecord("transactions", "p1", R"({"id":"p1","date":"2025-01-04","type":"expense","amount":20,"account":"A","description":"WOOLWORTHS 1234"})");
        owner.load();
        addSettingsListCommands(table, session);
        addOwnerCommands(table, session);
    }

    Reply call(std::string_view name, std::string_view args) { return table.invokeText(name, args); }

    // Dereferences findTransaction's result unchecked, so it is only called with ids that are
    // still in the ledger.
    std::string profileOf(std::string_view id) {
        return std::string(ledger::findTransaction(*owner.state(), id)->profile);
    }
};

TEST(SettingsListCommands, ARenameIsOneUndoStepThatTakesTheRowsBack) {
    ListsRig rig;
    // Renaming Contractor must also rewrite the rows that carry the old name, which c1 shows at
    // the next check.
    auto saved = rig.call("profile_save", R"({"oldName":"Contractor","name":"ABN work","color":"#fbbf24","taxType":"business"})");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ((*saved)["profiles"].asArray()[1]["name"].asString(), "ABN work");
    EXPECT_EQ(rig.profileOf("c1"), "ABN work");

    auto undone = rig.call("owner_undo", "{}");
    ASSERT_TRUE(undone);
    EXPECT_EQ((*undone)["toast"].asString(), "Undone: Edit profile “ABN work”");
    EXPECT_EQ(rig.profileOf("c1"), "Contractor");
    // The same undo puts back both the row's profile and the name in the profile list.
    EXPECT_EQ(ledger::profileList(rig.owner.state()->settings)[1].name, "Contractor");
}

TEST(SettingsListCommands, RefusedOrEmptyChangesTakeNoStep) {
    ListsRig rig;
    // The reserved name is refused with an explanation rather than stored.
    auto refused = rig.call("profile_save", R"({"name":"Unassigned","color":"#fbbf24","taxType":"business"})");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "\"Unassigned\" is how Oxbel marks a transaction with no profile, so a profile cannot be called that.");
    // A blank category name still returns a successful reply, but as the undo check below shows,
    // it records no step.
    EXPECT_TRUE(rig.call("category_save", R"({"name":"   ","emoji":"","color":"#888888"})"));
    // A raw text containing a tab is refused.
    EXPECT_FALSE(rig.call("alias_add", R"({"raw":"COLES\tSYDNEY","alias":"Coles"})"));
    // A missing color or taxType fails the call instead of being filled with a default.
    EXPECT_FALSE(rig.call("profile_save", R"({"name":"Side"})")) << "a missing argument is named, not guessed";
    // None of the refused or empty changes above left a step to undo.
    EXPECT_FALSE(rig.owner.canUndo());
}

TEST(SettingsListCommands, EachChangeNamesItsStep) {
    struct Case {
        std::string_view command;
        std::string_view args;
        std::string toast;
    } cases[] = {
        {"profile_delete", R"({"name":"Personal"})", "Undone: Delete profile “Personal”"},
        {"hospital_cover_set", R"({"held":false})", "Undone: Untick hospital cover"},
        {"category_save", R"({"name":"Pets","emoji":"🐾","color":"#112233"})", "Undone: Add category “Pets”"},
        {"category_delete", R"({"name":"Groceries"})", "Undone: Delete category “Groceries”"},
        {"alias_add", R"({"raw":"WOOLWORTHS","alias":"Woolworths"})", "Undone: Add alias “WOOLWORTHS”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A fresh rig per case means each undo only reverses that case's own change.
        ListsRig rig;
        const ledger::LedgerPtr before = rig.owner.state();
        ASSERT_TRUE(rig.call(c.command, c.args));
        // The settings must really differ first; otherwise the restore checks after undo would
        // pass without testing anything.
        EXPECT_NE(rig.owner.state()->settings, before->settings);
        auto undone = rig.call("owner_undo", "{}");
        ASSERT_TRUE(undone);
        EXPECT_EQ((*undone)["toast"].asString(), c.toast);
        // After undo, each of these four settings keys equals its value in the snapshot taken
        // before the command.
        for (std::string_view key : {"customProfiles", "customCategories", "deletedCategories", "merchants"})
            EXPECT_EQ(rig.owner.state()->settings[key], before->settings[key]) << key;
        // p1 had no profile before any command and must read empty again after undo.
        EXPECT_EQ(rig.profileOf("p1"), "") << "undo gives a row back exactly as it was";
    }
}

TEST(SettingsListCommands, AliasesAnswerTheListInTheOrderTheyAreTried) {
    ListsRig rig;
    // Spaces around both the raw text and the alias are trimmed before storing, as the list below
    // shows.
    ASSERT_TRUE(rig.call("alias_add", R"({"raw":" WOOLWORTHS ","alias":" Woolworths "})"));
    auto view = rig.call("alias_add", R"({"raw":"ALDI","alias":"Aldi"})");
    ASSERT_TRUE(view);
    // Aliases come back in the order they were added, which is the order they are tried.
    EXPECT_EQ(json::stringify((*view)["aliases"]), R"([{"raw":"WOOLWORTHS","alias":"Woolworths"},{"raw":"ALDI","alias":"Aldi"}])");
    view = rig.call("alias_remove", R"({"raw":"WOOLWORTHS"})");
    ASSERT_TRUE(view);
    EXPECT_EQ(json::stringify((*view)["aliases"]), R"([{"raw":"ALDI","alias":"Aldi"}])");
    // Undoing a removal names the alias that was removed.
    EXPECT_EQ((*rig.call("owner_undo", "{}"))["toast"].asString(), "Undone: Remove alias “WOOLWORTHS”");
}

}  // namespace
}  // namespace oxbel::api
