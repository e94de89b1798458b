#pragma once
// The operating system's credential store for the current user: where the device remembers the
// account's data key and its sign-in session, never in a file of its own.
//
// Invariants:
// - There is no plaintext fallback: a host without a credential store answers `available()`
//   false and every write fails, so the caller tells the user the key cannot be remembered.
// - Names are this application's own ("oxbel_…"); a store holds nothing else under them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace oxbel::ports {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual bool available() = 0;
    // The secret stored under `name`; none when there is none or the store cannot be read.
    virtual std::optional<std::string> read(std::string_view name) = 0;
    virtual Status write(std::string_view name, std::string_view secret) = 0;
    // Removing a name that is not there succeeds.
    virtual Status remove(std::string_view name) = 0;
    // Every stored name that begins with `prefix`.
    virtual std::vector<std::string> names(std::string_view prefix) = 0;
};

}  // namespace oxbel::ports
