/*
 * Tests the merchant alias object, which maps raw merchant text to a display name. withAlias trims
 * both sides. It returns the same object when either side is blank, and otherwise adds the entry
 * or overwrites it where it stands. aliasByContainment returns the alias of the first key, in
 * object order, found in the description, or the description itself when none matches. aliasByKey
 * needs an exact key whose value is text. aliasProblem checks lengths and control characters for
 * both names.
 */
#include "core/categorise/aliases.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/fixtures.hpp"

namespace oxbel::categorise {
namespace {

using testing::jsonOf;

TEST(MerchantAliases, KeepInsertionOrderThroughEditsAndStorage) {
    json::Value merchants;
    merchants = withAlias(merchants, "  woolies ", " Woolworths ");
    merchants = withAlias(merchants, "wool", "Wool shop");
    merchants = withAlias(merchants, "coles", "Coles");
    // Blank keys or aliases leave the object untouched; sameObject shows no copy was made.
    EXPECT_EQ(withAlias(merchants, " ", "x").sameObject(merchants), true);
    EXPECT_EQ(withAlias(merchants, "x", "  ").sameObject(merchants), true);
    merchants = withAlias(merchants, "woolies", "Woolworths Metro");  // overwritten in place
    EXPECT_EQ(json::stringify(merchants),
              R"({"woolies":"Woolworths Metro","wool":"Wool shop","coles":"Coles"})");

    // The stored text reads back in the same order, so the first match stays the first.
    json::Value stored = jsonOf(json::stringify(merchants));
    EXPECT_EQ(aliasByContainment("WOOLIES 123 SYDNEY", stored), "Woolworths Metro");
    EXPECT_EQ(aliasByContainment("Wool Street", stored), "Wool shop");
    EXPECT_EQ(aliasByContainment("ALDI", stored), "ALDI");

    json::Value fewer = withoutAlias(stored, "woolies");
    // With the first key removed, the next key in order matches.
    EXPECT_EQ(aliasByContainment("WOOLIES 123", fewer), "Wool shop");
}

TEST(MerchantAliases, ByKeyIsExact) {
    const json::Value merchants = jsonOf(R"({"coles":"Coles","coles sydney":"Coles CBD","n":7})");
    ASSERT_NE(aliasByKey("coles sydney", merchants), std::nullopt);
    EXPECT_EQ(*aliasByKey("coles sydney", merchants), "Coles CBD");
    EXPECT_EQ(aliasByKey("coles sy", merchants), std::nullopt);
    EXPECT_EQ(aliasByKey("n", merchants), std::nullopt);  // not text: no alias
}

TEST(MerchantAliases, RawNamesAndAliasesFollowTheNameRule) {
    struct Case {
        std::string raw;
        std::string alias;
        std::optional<std::string> problem;
    } cases[] = {
        {" WOOLWORTHS 1234 ", " Woolworths ", std::nullopt},
        {"WOOLWORTHS", "Woolworths\n", std::nullopt},  // a line break at the end is trimmed away
        {std::string(10000, 'W'), "Woolworths", "A raw name can be at most 60 characters."},
        {"WOOLWORTHS", std::string(61, 'w'), "An alias can be at most 60 characters."},
        {"WOOLWORTHS", "Wool\tworths", "An alias cannot hold tabs, line breaks or other control characters."},
        {"WOOL\x7fWORTHS", "Woolworths", "A raw name cannot hold tabs, line breaks or other control characters."},
        {"WOOL\xc2\x85WORTHS", "Woolworths", "A raw name cannot hold tabs, line breaks or other control characters."},
        {"CAF\xc3\xa9", "Caf\xc3\xa9", std::nullopt},  // é is a letter, not a control
    };
    // The raw name is cut to 20 characters in the message because one case is 10000 characters
    // long.
    for (const Case& c : cases) EXPECT_EQ(aliasProblem(c.raw, c.alias), c.problem) << c.raw.substr(0, 20) << " → " << c.alias;
}

}  // namespace
}  // namespace oxbel::categorise
