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
    EXPECT_EQ(aliasByContainment("WOOLIES 123", fewer), "Wool shop");
}

TEST(MerchantAliases, ByKeyIsExact) {
    const json::Value merchants = jsonOf(R"({"coles":"Coles","coles sydney":"Coles CBD","n":7})");
    ASSERT_NE(aliasByKey("coles sydney", merchants), std::nullopt);
    EXPECT_EQ(*aliasByKey("coles sydney", merchants), "Coles CBD");
    EXPECT_EQ(aliasByKey("coles sy", merchants), std::nullopt);
    EXPECT_EQ(aliasByKey("n", merchants), std::nullopt);  // not text: no alias
}

}  // namespace
}  // namespace oxbel::categorise
