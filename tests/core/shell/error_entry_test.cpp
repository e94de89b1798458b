/*
 * Tests for the one-line JSON error entry and for the character counting it relies on. The entry
 * has fixed key order, escaped text, "unknown" and empty defaults, and limits of 2000 and 4000
 * characters. firstCharacters counts a character above U+FFFF as two and never keeps half of one.
 */
#include "core/shell/error_entry.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/json/value.hpp"
#include "core/text/utf8.hpp"

namespace oxbel::shell {
namespace {

TEST(ErrorEntry, KeysInOrderOnOneLine) {
    const std::string entry =
        errorEntry("2024-07-01T03:04:05.678Z", "0.7.4", {"window.onerror", "bad \"thing\"\nhere", "at f\nat g"});
    // Keys come out as ts, v, source, msg, stack; quotes and newlines are escaped, so the entry
    // stays on a single line.
    EXPECT_EQ(entry,
              R"({"ts":"2024-07-01T03:04:05.678Z","v":"0.7.4","source":"window.onerror",)"
              R"("msg":"bad \"thing\"\nhere","stack":"at f\nat g"})");
}

TEST(ErrorEntry, MissingPartsReadAsUnknownAndEmpty) {
    struct Row { const char* name; std::optional<std::string> message, stack; const char* msg; const char* stackOut; };
    // An empty message is treated like a missing one and becomes "unknown"; a missing stack
    // becomes an empty string.
    const Row rows[] = {
        {"nothing given", std::nullopt, std::nullopt, "unknown", ""},
        {"an empty message", "", "s", "unknown", "s"},
        {"both given", "m", "s", "m", "s"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The entry is parsed back, so each row checks only the two members it is about.
        auto entry = json::parse(errorEntry("t", "v", {"src", row.message, row.stack}));
        ASSERT_TRUE(entry);
        EXPECT_EQ((*entry.value)["msg"].asString(), row.msg);
        EXPECT_EQ((*entry.value)["stack"].asString(), row.stackOut);
    }
}

TEST(ErrorEntry, MessageIsCutAt2000CharactersAndStackAt4000) {
    // 5000 message characters are cut to 2000 and 9000 stack characters to 4000.
    auto entry = json::parse(errorEntry("t", "v", {"src", std::string(5000, 'm'), std::string(9000, 's')}));
    ASSERT_TRUE(entry);
    EXPECT_EQ((*entry.value)["msg"].asString(), std::string(2000, 'm'));
    EXPECT_EQ((*entry.value)["stack"].asString(), std::string(4000, 's'));

    // Characters, not bytes: 2000 "é" stay whole (4000 bytes), and nothing is cut in half.
    std::string accents;
    for (int i = 0; i < 2500; ++i) accents += "é";
    auto cut = json::parse(errorEntry("t", "v", {"src", accents, std::nullopt}));
    ASSERT_TRUE(cut);
    // "é" is two bytes in UTF-8, so 2000 kept characters make 4000 bytes.
    EXPECT_EQ((*cut.value)["msg"].asString().size(), 4000u);
    EXPECT_TRUE(text::isValidUtf8((*cut.value)["msg"].asString()));
}

TEST(FirstCharacters, CountsAsThePageDoesAndNeverSplitsACharacter) {
    struct Row { const char* name; std::string text; std::size_t limit; std::string kept; };
    // Worked with "a😀b": "a" counts 1 and the emoji counts 2, so a limit of 3 keeps "a😀"; with a
    // limit of 2 the emoji would reach 3, so only "a" is kept.
    const Row rows[] = {
        {"shorter than the limit", "abc", 5, "abc"},
        {"exactly the limit", "abcde", 5, "abcde"},
        {"ASCII cut", "abcdef", 4, "abcd"},
        {"two-byte characters count one", "ééé", 2, "éé"},
        {"beyond U+FFFF counts two", "a😀b", 3, "a😀"},
        {"a pair that would straddle the limit goes", "a😀b", 2, "a"},
        {"zero keeps nothing", "abc", 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text::firstCharacters(row.text, row.limit), row.kept);
    }
}

}  // namespace
}  // namespace oxbel::shell
