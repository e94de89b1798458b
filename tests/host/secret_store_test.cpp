#include "host/secret_store.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace oxbel::host {
namespace {

TEST(SecretStore, TheTestStoreKeepsEntriesInMemoryByName) {
    ::setenv("OXBEL_TEST_MEMORY_SECRETS", "1", 1);
    auto store = deviceSecretStore();
    ::unsetenv("OXBEL_TEST_MEMORY_SECRETS");
    ASSERT_TRUE(store->available());
    ASSERT_TRUE(store->write("oxbel_e2ee_key_u1", "k1"));
    ASSERT_TRUE(store->write("oxbel_e2ee_key", "old"));
    ASSERT_TRUE(store->write("oxbel_session", "s"));
    EXPECT_EQ(*store->read("oxbel_e2ee_key_u1"), "k1");
    EXPECT_EQ(store->names("oxbel_e2ee_key"), (std::vector<std::string>{"oxbel_e2ee_key", "oxbel_e2ee_key_u1"}));
    ASSERT_TRUE(store->remove("oxbel_e2ee_key_u1"));
    ASSERT_TRUE(store->remove("oxbel_e2ee_key_u1")) << "removing what is gone succeeds";
    EXPECT_FALSE(store->read("oxbel_e2ee_key_u1"));
    EXPECT_FALSE(deviceSecretStore()->read("oxbel_session")) << "a new store never sees another's entries";
}

}  // namespace
}  // namespace oxbel::host
