#pragma once
// Which sync server this device talks to. The address is a device setting ("oxbel_backend_url",
// with its public key under "oxbel_backend_anon_key"); OXBEL_BACKEND_URL in the environment stands
// in for it in tests; the build's default is empty, so a fresh install sends nothing anywhere.
//
// Invariants:
// - An address is https, or plain http only to a loopback host and only when the caller allows it
//   (a test setting); anything else is refused with a sentence the Settings field can show.
// - The effective address is the first non-empty of the environment's, the setting's and the
//   build's default; an empty one means no server: every account call fails before sending.

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::cloud {

inline constexpr const char* kBackendUrlPreference = "oxbel_backend_url";
inline constexpr const char* kBackendKeyPreference = "oxbel_backend_anon_key";

// The address as it will be used (no trailing "/"), or why it cannot be; "" stays "" (no server).
Result<std::string> checkBackendAddress(std::string_view address, bool allowLoopbackHttp);

struct BackendChoice {
    std::string fromEnvironment;
    std::string fromSetting;
    std::string buildDefault;
};
std::string effectiveBackendAddress(const BackendChoice& choice);

}  // namespace oxbel::cloud
