#include "core/views/card_ink.hpp"

#include <gtest/gtest.h>

namespace oxbel::views {
namespace {

TEST(CardInk, ChoosesReadableInkAtTheContrastEdges) {
    struct Row {
        const char* fill;
        const char* ink;
    };
    const Row rows[] = {
        {"#777", "#000000"},     // neither ink reaches 4.5; black contrasts more than white
        {"#767676", "#ffffff"},  // white just reaches 4.5
        {"767676", "#ffffff"},   // the "#" is optional
        {"#ffffff", "#1c2130"},  // dark ink wins on a light fill
        {"#f0c43c", "#1c2130"},
        {"#000", "#ffffff"},
        {"#1c2130", "#ffffff"},
        {"#12345", "#1c2130"},   // unreadable fills get the dark ink
        {"red", "#1c2130"},
        {"", "#1c2130"},
        {"#ggg", "#1c2130"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fill);
        EXPECT_EQ(inkFor(row.fill), row.ink);
    }
    EXPECT_NEAR(contrastRatio(*relativeLuminance("#fff"), *relativeLuminance("#000")), 21.0, 1e-9);
}

}  // namespace
}  // namespace oxbel::views
