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
    EXPECT_FALSE(equalsIgnoringCase("DR", "D"));
    // Beyond ASCII the full mapping decides, even against an ASCII text: the Kelvin sign is a k.
    EXPECT_TRUE(equalsIgnoringCase("ÉCOLE", "école"));
    EXPECT_TRUE(equalsIgnoringCase("\xE2\x84\xAA", "k"));
}

TEST(Text, SortsInLocaleOrderNotByteOrder) {
    std::vector<std::string> names{"zebra", "Émile", "apple", "Banana", "émile"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareInLocale(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Banana", "émile", "Émile", "zebra"}));
    EXPECT_EQ(compareInLocale("a", "a"), 0);
}

TEST(Text, LowerCasesAsTheStoredKeysWere) {
    EXPECT_EQ(lower("İSTANBUL"), "i\xCC\x87stanbul");  // the dotted capital keeps its dot
    EXPECT_EQ(lower("\xE2\x84\xAA" "FC"), "kfc");         // the Kelvin sign is a k
}

}  // namespace
}  // namespace oxbel::text
