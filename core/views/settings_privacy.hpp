#pragma once
// The Privacy & legal section of Settings (ui/src/viewmodels.ts, `PrivacySectionView`): the
// documents to open, the disclaimer and who publishes Oxbel.
//
// Invariants:
// - The page gets each document's id and label, never its address: opening goes back through
//   the host by id, so the page cannot be made to open an address of its choosing.

#include "core/json/value.hpp"
#include "core/legal/documents.hpp"

namespace oxbel::views {

json::Value privacySectionJson(const legal::Publisher& publisher);

}  // namespace oxbel::views
