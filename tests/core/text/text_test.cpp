#include "core/text/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace oxbel::text {
namespace {

TEST(Text, TrimsUnicodeBlanksAndFoldsCase) {
    EXPECT_EQ(trim("  Main \t"), "Main");
    EXPECT_EQ(trim("\xC2\xA0Main\xE2\x80\x83"), "Main");  // no-break space, em space
    EXPECT_EQ(trim(" \n "), "");
    EXPECT_EQ(trim("\xFF Main"), "\xFF Main");  // an invalid byte is not a blank
    EXPECT_EQ(withoutBlanks(" 1 250\xC2\xA0.50 "), "1250.50");
    EXPECT_EQ(lower("ÉCOLE Main"), "école main");
    EXPECT_TRUE(sameName("  Savings Jar", "savings jar\xC2\xA0"));
    EXPECT_FALSE(sameName("Savings", "Saving"));
    EXPECT_TRUE(equalsIgnoringCase("Westpac", "WESTPAC"));
    EXPECT_FALSE(equalsIgnoringCase("Westpac ", "Westpac"));
}

TEST(Text, SortsInLocaleOrderNotByteOrder) {
    std::vector<std::string> names{"zebra", "Émile", "apple", "Banana", "émile"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareInLocale(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Banana", "émile", "Émile", "zebra"}));
    EXPECT_EQ(compareInLocale("a", "a"), 0);
}

TEST(TextLowerCase, FollowsJavaScriptsFullMapping) {
    EXPECT_EQ(toLower("WOOLWORTHS Metro"), "woolworths metro");
    EXPECT_EQ(toLower("CAFÉ"), "café");
    EXPECT_EQ(toLower("İSTANBUL"), "i\xCC\x87stanbul");  // dotted capital I keeps its dot
    EXPECT_EQ(toLower("\xE2\x84\xAA" "FC"), "kfc");         // the Kelvin sign is a k
}

TEST(TextTrim, RemovesWhatJavaScriptTrimRemoves) {
    EXPECT_EQ(trim(" \t\r\n coles \n"), "coles");
    EXPECT_EQ(trim("\xC2\xA0\xEF\xBB\xBF" "coles\xE2\x80\x83"), "coles");  // NBSP, BOM, em space
    EXPECT_EQ(trim("a b"), "a b");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim("\xE2\x80\x8B" "x"), "\xE2\x80\x8B" "x");  // a zero-width space is not white space
}

TEST(TextUtf8, RefusesMalformedSequences) {
    EXPECT_TRUE(isValidUtf8("plain, café, 😀"));
    for (const char* bad : {"\xC3", "caf\xE9", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isValidUtf8(bad));
    }
}

}  // namespace
}  // namespace oxbel::text
