/*
 * Checks the settings screen's tiles: their ids in order, their section headings, and the count
 * hint on each tile. settingsJson takes a ledger built from ledgerFrom lines and returns a tiles
 * array. The field helper reads one property from every tile and writes "null" where it is
 * missing, so tiles without a hint can still be compared.
 */
#include "core/views/settings_screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ledger/categories.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using testing::ledgerFrom;

// Gives one string per tile, in tile order, with "null" standing for a null property.
std::vector<std::string> field(const json::Value& view, std::string_view name) {
    std::vector<std::string> out;
    for (const json::Value& tile : view["tiles"].asArray())
        out.emplace_back(tile[name].isNull() ? "null" : std::string(tile[name].asString()));
    return out;
}

TEST(SettingsScreen, TilesInTheirOrderWithHeadings) {
    const json::Value view = settingsJson(*ledgerFrom(""));
    EXPECT_EQ(field(view, "id"), (std::vector<std::string>{"accounts", "profiles", "categories", "connections",
                                                           "merchants", "data", "appearance", "privacy"}));
    EXPECT_EQ(field(view, "sectionTitle")[7], "Privacy & legal");
    EXPECT_EQ(field(view, "sectionSubtitle")[1], "Tax and income profiles");
    EXPECT_EQ(field(view, "sectionSubtitle")[3], "Bank feeds and tokens you hold");  // the tile's own
}

TEST(SettingsScreen, HintsCountWhatEachSectionHolds) {
    // The expected counts come from the built-in category and default profile lists, so the test
    // follows any change to those lists.
    const std::string builtIns = std::to_string(ledger::builtInCategories().size());
    struct Case {
        std::string_view ledger;
        std::vector<std::string> hints;
    } cases[] = {
        {"", {"0 accounts", std::to_string(ledger::defaultProfiles().size()) + " profiles", builtIns + " categories",
              "none yet", "0 named", "0 transactions", "null", "null"}},
        // one of everything, always with the plural word; retired connections and an alias that
        // is not text do not count; a deleted built-in and a custom category cancel out
        {R"(
            account A {"name": "Everyday"}
            t1 2025-01-06 expense 10 A
            settings {"customProfiles": [{"name": "Solo"}]}
            settings {"deletedCategories": ["Groceries"], "customCategories": [{"name": "Pets"}]}
            settings {"merchants": {"WOOLWORTHS": "Woolworths", "BAD": 3}}
            settings {"apiConnections": [{"id": "c1", "type": "upbank"}, {"id": "c2", "type": "moomoo"}, {"id": "c3", "type": "nemotron"}]})",
         {"1 accounts", "1 profiles", builtIns + " categories", "1 connected", "1 named", "1 transactions", "null",
          "null"}},
    };
    for (const Case& c : cases) {
        const json::Value view = settingsJson(*ledgerFrom(c.ledger));
        EXPECT_EQ(field(view, "hint"), c.hints) << c.ledger;
        // The categories tile's section subtitle must match its own hint.
        EXPECT_EQ(field(view, "sectionSubtitle")[2], c.hints[2]) << "the categories section counts its list";
    }
}

}  // namespace
}  // namespace oxbel::views
