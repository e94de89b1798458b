#pragma once
// The host's files that the ledger owner writes or clears: the daily backups and, when the user
// clears the device, the receipt images and backups together.

#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace oxbel::ports {

class DeviceFiles {
public:
    virtual ~DeviceFiles() = default;
    // Writes the backup of `date` (YYYY-MM-DD), keeping the newest 14; the full path written.
    virtual Result<std::string> saveBackup(std::string_view content, std::string_view date) = 0;
    // Removes every receipt image and backup of this device and compacts the database.
    virtual Status purgeReceipts() = 0;
    // Removes the named receipt images ("<id>.jpg"), once the store has written the change that
    // left them without a row to its main file; a name with no file counts as removed.
    virtual Status deleteReceipts(const std::vector<std::string>& names) = 0;
    // Receipt images one at a time, for the orphan sweep and the editor. `name` is a valid receipt
    // name ("….jpg"); saving answers the reference and never overwrites a different image.
    virtual Result<std::string> saveReceipt(std::string_view name, std::string_view dataUrl) = 0;
    virtual Status deleteReceipt(std::string_view name) = 0;
    // "data:image/jpeg;base64,…"; fails when there is no such file.
    virtual Result<std::string> readReceipt(std::string_view name) = 0;
    virtual bool hasReceipt(std::string_view name) = 0;
    // The barrier before a sweep deletes: every save so far is in the store's main file.
    virtual Status flushStore() = 0;
};

}  // namespace oxbel::ports
