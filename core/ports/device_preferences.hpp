#pragma once
// The device's own small settings ("oxbel_last_backup", "oxbel_backup_fails", ...): never synced,
// never part of the ledger or a backup. The host keeps them in its device preferences file.

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::ports {

class DevicePreferences {
public:
    virtual ~DevicePreferences() = default;
    // Reading never fails: an unreadable store reads as nothing.
    virtual std::optional<std::string> get(std::string_view key) = 0;
    virtual Status set(std::string_view key, std::string_view value) = 0;
    virtual Status remove(std::string_view key) = 0;
};

}  // namespace oxbel::ports
