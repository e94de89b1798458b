/*
 * Saves the owner's exported JSON as a file for the user through exporting::saveForUser. Before
 * the ledger has loaded it refuses, and it puts "Export failed: " in front of any failure reason.
 */
#include "core/owner/backup_export.hpp"

#include <string_view>

#include "core/exporting/save_for_user.hpp"

namespace oxbel::owner {

namespace {
constexpr std::string_view kFileName = "oxbel.json";
constexpr std::string_view kLabel = "Oxbel data · oxbel.json";
}  // namespace

Result<std::string> exportBackup(ports::FileSaver& saver, const LedgerOwner& owner) {
    // exportJSON returns an empty string before load, so hydration is checked before anything is
    // saved.
    if (!owner.hydrated()) return Result<std::string>::failure("Export failed: the ledger has not loaded");
    auto message = exporting::saveForUser(saver, owner.exportJSON(), kFileName, kLabel);
    if (!message) return Result<std::string>::failure("Export failed: " + message.error());
    // On success, the message from saveForUser is returned as it is.
    return message;
}

}  // namespace oxbel::owner
