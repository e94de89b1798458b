#pragma once
// Device preferences: the view settings of this device ("oxbel_theme", "oxbel_date_format",
// "oxbel_last_backup", ...), kept in "device-prefs.json" in the data directory. They belong to
// the device, not the ledger: never synced, never part of a backup. Browser mode uses the same
// store, so they survive the page's origin changing with the port.
//
// Invariants:
// - Keys begin with "oxbel_"; values are texts, as the page's own storage would keep them.
// - Reading never fails: a missing or malformed file reads as no preferences (and the next write
//   replaces it).
// - A write is kept for this session even when the file cannot be written; the caller decides
//   whether the error matters. The file is replaced atomically.
// - One caller at a time: the command table runs one command at a time.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::host {

class DevicePrefs {
public:
    explicit DevicePrefs(const std::filesystem::path& dataDir);

    static bool isKey(std::string_view key);

    std::optional<std::string> get(std::string_view key) const;
    // Sets `key`, or removes it when `value` is empty; answers the error of saving the file.
    Status set(std::string_view key, std::optional<std::string> value);
    // Removes every key that starts with `prefix`; answers how many went and the error of saving
    // the file (the removal holds for this session either way).
    std::size_t removeStartingWith(std::string_view prefix, Status& saved);

private:
    Status writeOut();

    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace oxbel::host
