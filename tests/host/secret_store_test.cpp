#include "host/secret_store.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

// The keyring store loads libsecret at its first use; with the session bus pointed at nothing it
// must say the keyring is unavailable and fail every write with the bus's own reason (so the
// library and each of its functions were found), never crash or pretend.
TEST(SecretStore, TheKeyringWithoutASessionBusIsUnavailableAndRefusesWrites) {
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = before ? before : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/oxbel-test-bus", 1);
    auto store = deviceSecretStore();
    EXPECT_FALSE(store->available());
    const Status written = store->write("oxbel_session", "s");
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().empty());
    EXPECT_EQ(written.error().find("libsecret is not installed"), std::string::npos) << written.error();
    EXPECT_FALSE(store->read("oxbel_session"));
    EXPECT_TRUE(store->names("oxbel_").empty());
    EXPECT_FALSE(store->remove("oxbel_session"));
    if (before) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace oxbel::host
