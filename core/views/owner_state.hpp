#pragma once
// The ledger owner's state as the page reads it (ui/src/viewmodels.ts, `OwnerState`), and after an
// undo or a redo with the toast that names the step (`OwnerStep`).

#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.hpp"
#include "core/owner/ledger_owner.hpp"

namespace oxbel::views {

json::Value ownerStateJson(const owner::LedgerOwner& owner);

// As ownerStateJson with `toast`: `prefix` and the step's name ("Undone: Delete “Coffee”"), or
// null when no step was taken.
json::Value ownerStepJson(const owner::LedgerOwner& owner, std::string_view prefix,
                          const std::optional<std::string>& step);

}  // namespace oxbel::views
