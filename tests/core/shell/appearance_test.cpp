/*
 * Tests for reading the stored theme, style and accent settings, each falling back to a default. A
 * style is resolved from its own key first and then from the older glass key. An accent is read
 * either as one of the listed ids or as a custom "h:" hue. A hue picked on the wheel is rounded
 * and wrapped into a stored accent that reads back unchanged.
 */
#include "core/shell/appearance.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace oxbel::shell {
namespace {

// An empty optional, used wherever a case has nothing stored under a key.
const std::optional<std::string_view> kNone;

TEST(Appearance, ThemeAndStyleReadWithTheirDefaults) {
    EXPECT_EQ(readTheme("dark"), "dark");
    EXPECT_EQ(readTheme("light"), "light");
    // The theme match is exact: only "dark" reads as dark, so a different case, or nothing stored,
    // reads as light.
    EXPECT_EQ(readTheme("Dark"), "light");
    EXPECT_EQ(readTheme(kNone), "light");

    // Each row holds the stored style, the stored older glass key and the style that should be
    // read.
    struct Row { const char* name; std::optional<std::string_view> style, glass; std::string_view read; };
    // Precedence shown by the rows: a listed style id wins; otherwise a glass key of exactly "1"
    // reads as glass; otherwise "default".
    const Row rows[] = {
        {"a known style wins over the older key", "clay", "1", "clay"},
        {"only the older glass key", kNone, "1", "glass"},
        {"an unknown style falls back to the older key", "velvet", "1", "glass"},
        {"the older key only counts as \"1\"", kNone, "true", "default"},
        {"nothing stored", kNone, kNone, "default"},
        {"ids are exact", "Glass", kNone, "default"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readStyle(row.style, row.glass), row.read);
    }
    // knownStyleOr keeps an id found in styleChoices; "retro" is not listed, so it falls back to
    // "default".
    EXPECT_EQ(knownStyleOr("neo"), "neo");
    EXPECT_EQ(knownStyleOr("retro"), "default");
}

TEST(Appearance, StylesAndAccentsAreListedInOrder) {
    std::string styles, accents;
    for (const StyleChoice& s : styleChoices()) styles += std::string(s.id) + " ";
    for (const AccentChoice& a : accentChoices()) accents += std::string(a.id) + ":" + std::to_string(a.hue) + " ";
    // Order is checked and not just membership, so index 4 below is the glass entry.
    EXPECT_EQ(styles, "default minimal neo clay glass ");
    EXPECT_EQ(accents, "blue:250 teal:195 green:150 amber:75 coral:30 violet:300 ");
    EXPECT_EQ(styleChoices()[4].label, "Liquid Glass");
}

TEST(Appearance, StoredAccentsReadAsKnownIdsOrValidHues) {
    // Each row holds what is stored, the accent id that should be read and the hue accentHue gives
    // for that id.
    struct Row { std::optional<std::string_view> stored; std::string_view read; int hue; };
    // A custom hue is "h:" followed by one to three digits in 0..359, kept as written ("h:007"
    // stays, hue 7); a wrong prefix case, a sign, a fraction, four digits or 360 and above read as
    // blue, hue 250.
    const Row rows[] = {
        {"teal", "teal", 195},
        {"h:359", "h:359", 359},
        {"h:0", "h:0", 0},
        {"h:007", "h:007", 7},
        {"h:400", "blue", 250},  // beyond the wheel
        {"h:360", "blue", 250},
        {"h:", "blue", 250},
        {"h:1234", "blue", 250},  // four digits
        {"h:-5", "blue", 250},
        {"h:12.5", "blue", 250},
        {"H:120", "blue", 250},
        {"purple", "blue", 250},
        {kNone, "blue", 250},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.stored.value_or("(none)")));
        EXPECT_EQ(readAccent(row.stored), row.read);
        // The hue comes from the id that was read, so every fallback row shows blue's 250.
        EXPECT_EQ(accentHue(readAccent(row.stored)), row.hue);
    }
}

TEST(Appearance, APickedHueIsRoundedHalfUpAndWrappedIntoTheWheel) {
    struct Row { double hue; const char* stored; };
    // Worked cases: 359.5 rounds up to 360 and wraps to 0; -0.5 rounds half up to 0, while -0.6
    // rounds to -1 and wraps to 359; 725 wraps to 5; -30 wraps to 330.
    const Row rows[] = {
        {120, "h:120"},   {359.4, "h:359"}, {359.5, "h:0"},  {360, "h:0"},    {725, "h:5"},
        {-30, "h:330"},   {-0.4, "h:0"},    {-0.5, "h:0"},   {-0.6, "h:359"}, {2.5, "h:3"},
        {1e17, "h:280"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hue);
        // ASSERT ends the row before an empty result would be dereferenced.
        ASSERT_TRUE(customAccent(row.hue));
        EXPECT_EQ(*customAccent(row.hue), row.stored);
        EXPECT_EQ(readAccent(*customAccent(row.hue)), row.stored) << "what is stored reads back as itself";
    }
    // Values that are not finite give no accent at all.
    EXPECT_FALSE(customAccent(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(customAccent(std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace oxbel::shell
