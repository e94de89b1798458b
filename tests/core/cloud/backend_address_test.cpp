/*
 * Tests the check of a typed sync server address and the order in which an address is chosen from
 * its sources.
 */
#include "core/cloud/backend_address.hpp"

#include <gtest/gtest.h>

namespace oxbel::cloud {
namespace {

TEST(BackendAddress, OnlyHttpsOrLoopbackHttpWhenAllowed) {
    struct Row { const char* address; bool loopbackAllowed; const char* used; };  // used: nullptr when refused
    const Row rows[] = {
        {"", false, ""},
        {"  https://sync.example.org/ ", false, "https://sync.example.org"},
        {"https://sync.example.org:8443", false, "https://sync.example.org:8443"},
        {"http://127.0.0.1:5000", true, "http://127.0.0.1:5000"},
        {"http://127.0.0.1:5000", false, nullptr},
        {"http://sync.example.org", true, nullptr},
        {"https://sync.example.org/path?x=1", false, nullptr},
        {"https://user@sync.example.org", false, nullptr},
        {"ftp://sync.example.org", false, nullptr},
        {"sync.example.org", false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        auto checked = checkBackendAddress(row.address, row.loopbackAllowed);
        // The trace shows the accepted address or the refusal text.
        EXPECT_EQ(checked.ok(), row.used != nullptr) << (checked ? *checked : checked.error());
        if (row.used && checked) {
            EXPECT_EQ(*checked, row.used);
        }
    }
}

// The three fields are the environment value, the stored setting and the build default; the first
// non-empty one is used, and all empty gives an empty address.
TEST(BackendAddress, TheEnvironmentThenTheSettingThenTheBuildDefault) {
    EXPECT_EQ(effectiveBackendAddress({"", "", ""}), "");
    EXPECT_EQ(effectiveBackendAddress({"", "", "https://b"}), "https://b");
    EXPECT_EQ(effectiveBackendAddress({"", "https://s", "https://b"}), "https://s");
    EXPECT_EQ(effectiveBackendAddress({"http://127.0.0.1:9", "https://s", "https://b"}), "http://127.0.0.1:9");
}

}  // namespace
}  // namespace oxbel::cloud
