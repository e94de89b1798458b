#pragma once
// The ledger owner's state as the page reads it (ui/src/viewmodels.ts, `OwnerState`).

#include "core/json/value.hpp"
#include "core/owner/ledger_owner.hpp"

namespace oxbel::views {

json::Value ownerStateJson(const owner::LedgerOwner& owner);

}  // namespace oxbel::views
