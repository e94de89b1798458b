/*
 * Picks the sync server's address and key from the environment, the stored preferences and the
 * build's defaults, and builds the HTTP client that may reach only that server's origin.
 */
#include "api/backend_choice.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/cloud/backend_address.hpp"
#include "core/text/url.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::api {

namespace {

// An unset variable reads as an empty string, so unset and set-but-empty are treated the same.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

bool testLoopbackAllowed() { return environment("OXBEL_TEST_LOOPBACK_HTTP") == "1"; }

// The address is checked only after the three sources are merged, and one that fails the check
// becomes an empty URL.
cloud::BackendConfig chosenBackend(ports::DevicePreferences& preferences) {
    const std::string url = cloud::effectiveBackendAddress(
        {environment("OXBEL_BACKEND_URL"), preferences.get(cloud::kBackendUrlPreference).value_or(""), settings::kBackendUrl});
    std::string key = environment("OXBEL_BACKEND_ANON_KEY");
    // value_or applies only when the preference is absent, so a stored empty key is used as it
    // stands, not replaced by the build's key.
    if (key.empty()) key = preferences.get(cloud::kBackendKeyPreference).value_or(settings::kBackendPublicKey);
    auto checked = cloud::checkBackendAddress(url, testLoopbackAllowed());
    return cloud::BackendConfig{checked ? *checked : "", key};
}

std::unique_ptr<host::CurlHttpClient> backendHttp(const cloud::BackendConfig& config) {
    // The policy's allowed list holds a single entry, the origin of the chosen URL, and loopback
    // http is permitted only under the same test switch as the address check.
    return std::make_unique<host::CurlHttpClient>(host::HttpPolicy{{text::originOf(config.url)}, testLoopbackAllowed()});
}

}  // namespace oxbel::api
