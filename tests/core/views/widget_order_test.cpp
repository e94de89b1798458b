/*
 * Tests orderedKeys, which merges a saved widget order with the cards that currently exist.
 */
#include "core/views/widget_order.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/fixtures.hpp"

namespace oxbel::views {
namespace {

using Keys = std::vector<std::string>;

// Saved keys come first in saved order, skipping unknown keys, repeats and non-text members. Any
// card not yet placed follows in the default order, so gone, goal gives goal, then category and
// monthly. Null, or a saved value that is not an array, gives the default order.
TEST(WidgetOrder, SavedOrderNeverHidesOrRepeatsACard) {
    struct Row {
        const char* name;
        const char* saved;
        Keys expected;
    };
    const Keys cards{"category", "goal", "monthly"};
    const Row rows[] = {
        {"nothing saved", "null", cards},
        {"full order", R"(["monthly","category","goal"])", {"monthly", "category", "goal"}},
        {"a card that no longer exists is ignored; a new one is appended",
         R"(["gone","goal"])", {"goal", "category", "monthly"}},
        {"a key saved twice counts once", R"(["goal","goal","category"])", {"goal", "category", "monthly"}},
        {"members that are not texts are ignored", R"([1,null,"monthly"])", {"monthly", "category", "goal"}},
        {"not an array", R"({"goal":1})", cards},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(orderedKeys(testing::jsonOf(row.saved), cards), row.expected);
    }
}

}  // namespace
}  // namespace oxbel::views
