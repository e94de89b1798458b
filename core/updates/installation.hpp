#pragma once
// Telling an update from a reinstall at start.
//
// The host's installation stamp changes whenever the executable is replaced. Before installing an
// update the app writes the version it is installing ("oxbel_updating_to"); a changed stamp with
// that mark equal to the running version is an update, without it a reinstall.

#include <optional>
#include <string>
#include <string_view>

namespace oxbel::updates {

enum class Installation { Unknown, First, Same, Updated, Reinstalled };

std::string_view installationName(Installation status);

// `currentStamp` none: the host has no stamp. `storedStamp` none: nothing stored yet.
Installation installationStatus(const std::optional<std::string>& currentStamp,
                                const std::optional<std::string>& storedStamp, std::string_view updatingTo,
                                std::string_view runningVersion);

}  // namespace oxbel::updates
