/*
 * Decides whether this start is a first run, the same install, an update or a reinstall, and gives
 * each outcome a lowercase name.
 */
#include "core/updates/installation.hpp"

namespace oxbel::updates {

// Unknown, and any value outside the named ones, falls through to "unknown".
std::string_view installationName(Installation status) {
    switch (status) {
        case Installation::First: return "first";
        case Installation::Same: return "same";
        case Installation::Updated: return "updated";
        case Installation::Reinstalled: return "reinstalled";
        case Installation::Unknown: break;
    }
    return "unknown";
}

Installation installationStatus(const std::optional<std::string>& currentStamp,
                                const std::optional<std::string>& storedStamp, std::string_view updatingTo,
                                std::string_view runningVersion) {
    // A missing current stamp is checked first, so it gives Unknown even when nothing is stored.
    if (!currentStamp || currentStamp->empty()) return Installation::Unknown;
    if (!storedStamp || storedStamp->empty()) return Installation::First;
    if (*storedStamp == *currentStamp) return Installation::Same;
    // Both must be non-empty, so two empty strings never match; with stamps A then B and the mark
    // equal to the running version, the result is Updated.
    const bool updated = !updatingTo.empty() && !runningVersion.empty() && updatingTo == runningVersion;
    return updated ? Installation::Updated : Installation::Reinstalled;
}

}  // namespace oxbel::updates
