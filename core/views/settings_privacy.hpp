#pragma once
// The Privacy & legal section of Settings (ui/src/viewmodels.ts, `PrivacySectionView`): the
// documents to open, the disclaimer and who publishes Oxbel.
//
// Invariants:
// - The page gets each document's id and label, never its address: opening goes back through
//   the host by id, so the page cannot be made to open an address of its choosing.

#include <string>
#include <string_view>

#include "core/json/value.hpp"
#include "core/legal/documents.hpp"

namespace oxbel::views {

json::Value privacySectionJson(const legal::Publisher& publisher);

// "Report a problem": the toast once the error log was saved at `path` ("Error log ·
// oxbel-error-log.txt saved to Downloads"), or when saving failed ("Export failed: " and why).
std::string errorLogSaved(std::string_view path);
std::string errorLogFailed(std::string_view error);

}  // namespace oxbel::views
