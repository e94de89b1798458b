/*
 * Checks a typed sync-server address and picks which configured address is in effect, the first
 * non-empty one winning.
 */
#include "core/cloud/backend_address.hpp"

#include "core/text/text.hpp"
#include "core/text/url.hpp"

namespace oxbel::cloud {

Result<std::string> checkBackendAddress(std::string_view address, bool allowLoopbackHttp) {
    std::string trimmed(text::trim(address));
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed.empty()) return std::string();
    const auto url = text::parseUrl(trimmed);
    // The parsed target must be exactly "/", and neither ? nor # may appear.
    if (!url || url->target != "/" || trimmed.find_first_of("?#") != std::string::npos)
        return Result<std::string>::failure("Enter the sync server's address, like https://sync.example.org.");
    if (url->scheme == "http" && !(allowLoopbackHttp && text::isLoopbackHost(url->host)))
        return Result<std::string>::failure("The sync server's address must start with https://.");
    return trimmed;
}

std::string effectiveBackendAddress(const BackendChoice& choice) {
    // The order is environment, then setting, then build default.
    for (const std::string* address : {&choice.fromEnvironment, &choice.fromSetting, &choice.buildDefault})
        if (!address->empty()) return *address;
    return "";
}

}  // namespace oxbel::cloud
