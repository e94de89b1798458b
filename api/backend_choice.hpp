#pragma once
// Which sync server this device talks to, for every part that reaches it (the account card and
// the bank feeds): a test's override, else the address set in Settings, else the build's default.
//
// Invariants:
// - An address that fails the check counts as no server: nothing is sent anywhere.
// - Plain http is allowed only to loopback, and only when a test sets OXBEL_TEST_LOOPBACK_HTTP=1.
// - The HTTP client made for the server may reach its origin and nothing else.

#include <memory>

#include "core/cloud/backend_client.hpp"
#include "core/ports/device_preferences.hpp"
#include "host/http_client.hpp"

namespace oxbel::api {

bool testLoopbackAllowed();

cloud::BackendConfig chosenBackend(ports::DevicePreferences& preferences);

std::unique_ptr<host::CurlHttpClient> backendHttp(const cloud::BackendConfig& config);

}  // namespace oxbel::api
