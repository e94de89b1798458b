#include "core/text/text.hpp"

#include <gtest/gtest.h>

namespace oxbel::text {
namespace {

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
