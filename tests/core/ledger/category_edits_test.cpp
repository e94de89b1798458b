/*
 * Checks saving and deleting categories, which change only the ledger's settings. saveCategory
 * gives either a new ledger or an error message, and deleteCategory gives a new ledger. The
 * helpers changes and listed read results back through categoryList, so each case checks the
 * merged list a user would see, not the raw settings.
 */
#include "core/ledger/category_edits.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/ledger/categories.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::ledger {
namespace {

using testing::ledgerFrom;

// The category list without the built-ins that are there by default, plus the deleted names.
std::string changes(const LedgerData& ledger) {
    std::string out;
    // Default built-ins are skipped, so only custom or changed entries are printed, each as
    // name/emoji/colour.
    for (const Category& c : categoryList(ledger.settings))
        if (!c.isDefault) out += c.name + "/" + c.emoji + "/" + c.color + " ";
    out += "| deleted:";
    // Deleted names follow in stored order after the bar.
    for (const json::Value& name : ledger.settings["deletedCategories"].asArray()) out += " " + std::string(name.asString());
    return out;
}

bool listed(const LedgerData& ledger, std::string_view name) {
    // Exact, case-sensitive match against the merged list.
    for (const Category& c : categoryList(ledger.settings))
        if (c.name == name) return true;
    return false;
}

TEST(CategorySave, ReplacesAppendsAndComesBackFromDeleted) {
    constexpr std::string_view kLedger = R"(
        t1 2025-01-06 expense 10 A {"category": "Pets"}
        t2 2025-01-06 expense 10 A {"category": "Groceries"}
        settings {"customCategories": [{"name": "Pets", "emoji": "🐾", "color": "#111111", "note": "kept"}], "deletedCategories": ["Fuel"]})";
    struct Case {
        std::string_view name;
        std::string_view oldName;
        CategoryForm form;
        std::string changes;
    } cases[] = {
        {"a new one is appended, name and emoji trimmed", "", {" Gifts ", " 🎁 ", "#222222"},
         "Pets/🐾/#111111 Gifts/🎁/#222222 | deleted: Fuel"},
        {"an edit replaces in place", "Pets", {"Pets", "", "#333333"}, "Pets//#333333 | deleted: Fuel"},
        {"a rename drops the old entry", "Pets", {"Animals", "🐕", "#111111"}, "Animals/🐕/#111111 | deleted: Fuel"},
        {"saving a deleted built-in brings it back", "", {"Fuel", "⛽", "#fbbf24"}, "Pets/🐾/#111111 | deleted:"},
        {"renaming a built-in takes the old name off the list", "Groceries", {"Food shop", "🛒", "#4ade80"},
         "Pets/🐾/#111111 Food shop/🛒/#4ade80 | deleted: Fuel Groceries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LedgerPtr ledger = ledgerFrom(kLedger);
        const auto saved = saveCategory(ledger, c.oldName, c.form);
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_EQ(changes(**saved), c.changes);
        // Category text on rows is never rewritten, so t1 still says "Pets" after the rename.
        EXPECT_EQ((*saved)->transactions, ledger->transactions) << "rows keep their category text";
    }
}

TEST(CategorySave, KeepsUnknownMembersThroughARename) {
    const auto saved = saveCategory(ledgerFrom(R"(settings {"customCategories": [{"name": "Pets", "emoji": "", "color": "#111111", "note": "kept"}]})"),
                                    "Pets", {"Animals", "", "#111111"});
    ASSERT_TRUE(saved);
    // The unknown "note" member survives the rename, and the member order is unchanged.
    EXPECT_EQ(json::stringify((*saved)->settings["customCategories"]),
              R"([{"name":"Animals","emoji":"","color":"#111111","note":"kept"}])");
}

TEST(CategorySave, RefusalsAndNothingToSave) {
    const LedgerPtr ledger = ledgerFrom("");
    struct Case {
        CategoryForm form;
        std::string message;
    } cases[] = {
        {{std::string(61, 'c'), "", "#888888"}, "A category name can be at most 60 characters."},
        {{"Tab\there", "", "#888888"}, "A category name cannot hold tabs, line breaks or other control characters."},
        {{"Pets", std::string(17, 'e'), "#888888"}, "An emoji can be at most 16 characters."},
        {{"Pets", "", "#88888"}, "Choose the colour with the colour picker."},
    };
    for (const Case& c : cases) {
        const auto saved = saveCategory(ledger, "", c.form);
        ASSERT_FALSE(saved) << c.message;
        EXPECT_EQ(saved.error(), c.message);
    }
    // A name that is blank after trimming is not an error. The result succeeds and holds the same
    // ledger pointer.
    const auto blank = saveCategory(ledger, "", {"  ", "🎁", "#888888"});
    ASSERT_TRUE(blank);
    EXPECT_EQ(*blank, ledger);
    // 60 characters, one of them beyond U+FFFF and so counted twice as the page counts it
    EXPECT_TRUE(saveCategory(ledger, "", {std::string(58, 'c') + "🐾", "", "#888888"}));
    EXPECT_FALSE(saveCategory(ledger, "", {std::string(59, 'c') + "🐾", "", "#888888"}));
}

TEST(CategoryDelete, BuiltInsGoOnTheDeletedListAndRowsKeepTheirLabel) {
    const LedgerPtr ledger = ledgerFrom(R"(
        t1 2025-01-06 expense 10 A {"category": "Groceries"}
        settings {"customCategories": [{"name": "Groceries", "emoji": "🥦", "color": "#111111"}, {"name": "Pets", "emoji": "", "color": "#111111"}]})");
    EXPECT_EQ(deleteCategoryQuestion("Groceries"), "Delete category \"Groceries\"? Existing transactions keep this label.");

    // Groceries is a built-in with a custom override. Deleting it drops the override, adds the
    // name to deletedCategories, and leaves transaction rows as they were.
    const LedgerPtr noGroceries = deleteCategory(ledger, "Groceries");
    EXPECT_FALSE(listed(*noGroceries, "Groceries"));
    EXPECT_EQ(changes(*noGroceries), "Pets//#111111 | deleted: Groceries");
    EXPECT_EQ(noGroceries->transactions, ledger->transactions);
    // A second delete does not add the name again.
    EXPECT_EQ(changes(*deleteCategory(noGroceries, "Groceries")), "Pets//#111111 | deleted: Groceries") << "listed once";

    const LedgerPtr noPets = deleteCategory(ledger, "Pets");
    EXPECT_FALSE(listed(*noPets, "Pets"));
    // Pets exists only as a custom entry, so it is removed and nothing is recorded as deleted.
    EXPECT_EQ(noPets->settings["deletedCategories"].asArray().size(), 0u) << "a custom name is simply gone";

    // Saving the name again takes it off the deleted list, so it is listed once more.
    const auto back = saveCategory(noGroceries, "", {"Groceries", "🛒", "#4ade80"});
    ASSERT_TRUE(back);
    EXPECT_TRUE(listed(**back, "Groceries"));
}

}  // namespace
}  // namespace oxbel::ledger
