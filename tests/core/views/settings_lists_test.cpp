/*
 * Checks the settings lists for profiles, categories and merchant aliases. Each section function
 * takes a ledger built from ledgerFrom lines and returns JSON with one entry per item. The column
 * helper pulls one field from every entry so a whole list can be compared at once.
 */
#include "core/views/settings_lists.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using testing::ledgerFrom;

// Collects the named string field from each item of the list, keeping their order.
std::vector<std::string> column(const json::Value& list, std::string_view name) {
    std::vector<std::string> out;
    for (const json::Value& item : list.asArray()) out.emplace_back(item[name].asString());
    return out;
}

TEST(SettingsProfiles, ListsTheProfilesWithTheirColoursTypesAndQuestions) {
    // t1 has no profile and t2 and t3 are in Freelance. The custom profiles give Personal an
    // explicit tax type, while Freelance has only a short colour.
    const json::Value view = profilesSectionJson(*ledgerFrom(R"(
        t1 2025-01-06 expense 10 A
        t2 2025-01-06 expense 10 A {"profile": "Freelance"}
        t3 2025-01-06 expense 10 A {"profile": "Freelance"}
        settings {"customProfiles": [{"name": "Personal", "color": "#123456", "taxType": "salary"}, {"name": "Freelance", "color": "#abc"}]}
        settings {"hospitalCover": false})"));
    const json::Value& profiles = view["profiles"];
    EXPECT_EQ(column(profiles, "name"), (std::vector<std::string>{"Personal", "Freelance"}));
    EXPECT_EQ(column(profiles, "color"), (std::vector<std::string>{"#123456", "#abc"}));
    // The three-digit "#abc" is kept as the chip colour, but the picker value is a six-digit
    // fallback.
    EXPECT_EQ(column(profiles, "colorInput"), (std::vector<std::string>{"#123456", "#60a5fa"})) << "a colour input cannot show #abc";
    EXPECT_EQ(column(profiles, "taxType"), (std::vector<std::string>{"salary", "business"})) << "read from the name when unset";
    EXPECT_EQ(column(profiles, "deleteQuestion")[0],
              "Delete profile \"Personal\"? 1 transaction will go back to Unassigned. Nothing is deleted, but Tax will not "
              "produce a figure until you reassign them.");
    // Only the start is compared, so the singular or plural wording of the rest is not pinned.
    EXPECT_EQ(column(profiles, "deleteQuestion")[1].substr(0, 40), "Delete profile \"Freelance\"? 2 transactio");
    EXPECT_FALSE(view["hospitalCover"].asBool());
    // With no hospitalCover setting the flag is true, and the default profiles are listed.
    EXPECT_TRUE(profilesSectionJson(*ledgerFrom(""))["hospitalCover"].asBool());
    EXPECT_EQ(profilesSectionJson(*ledgerFrom(""))["profiles"].asArray().size(), 3u) << "the defaults";
}

TEST(SettingsCategories, ChipsCarryDotEmojiTooltipAndPickerColour) {
    const json::Value view = categoriesSectionJson(*ledgerFrom(R"(
        settings {"deletedCategories": ["Groceries"], "customCategories": [{"name": "Pets", "emoji": "🐾", "color": ""}]})"));
    const json::Value& chips = view["categories"];
    const std::vector<std::string> names = column(chips, "name");
    ASSERT_EQ(names.front(), "Food & Drink");
    EXPECT_EQ(names[1], "Transport") << "a deleted built-in is not a chip";
    EXPECT_EQ(names.back(), "Pets");
    const json::Value& pets = chips.asArray().back();
    EXPECT_EQ(pets["color"].asString(), "#888");
    EXPECT_EQ(pets["colorInput"].asString(), "#888888");
    EXPECT_EQ(pets["emoji"].asString(), "🐾");
    EXPECT_EQ(pets["tooltip"].asString(), "Edit Pets");
    EXPECT_EQ(pets["deleteQuestion"].asString(), "Delete category \"Pets\"? Existing transactions keep this label.");
    EXPECT_EQ(view["newColor"].asString(), "#888888");
}

TEST(SettingsMerchants, AliasesInTheOrderTheyAreTriedAndTheEmptyText) {
    // The non-text alias under BAD is dropped. WOOLIES stays ahead of ALDI, so the aliases come in
    // the order they are stored rather than sorted.
    const json::Value view = merchantsSectionJson(*ledgerFrom(R"(settings {"merchants": {"WOOLIES": "Woolworths", "BAD": 3, "ALDI": "Aldi"}})"));
    EXPECT_EQ(column(view["aliases"], "raw"), (std::vector<std::string>{"WOOLIES", "ALDI"}));
    EXPECT_EQ(column(view["aliases"], "alias"), (std::vector<std::string>{"Woolworths", "Aldi"}));
    // The empty text is null once any alias exists.
    EXPECT_TRUE(view["empty"].isNull());
    EXPECT_EQ(merchantsSectionJson(*ledgerFrom(""))["empty"].asString(), "No aliases yet. Add one above.");
}

}  // namespace
}  // namespace oxbel::views
