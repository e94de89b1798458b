#pragma once
// The Settings screen's grid (ui/src/viewmodels.ts, `SettingsView`): eight tiles in a fixed order,
// each with the count beside its title and the heading its section shows when open.
//
// Invariants:
// - The tiles and their order never change; only the hints follow the ledger.
// - Hints always use the plural word ("1 accounts"), so a count never changes a tile's shape.
// - Profiles count the custom list, else the defaults; categories the derived category list; the
//   Connections tile only connections a feed can still run (retired brokers and labellers are
//   listed apart by their section).

#include <string_view>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

// Whether a stored connection's type is one no feed runs any more (a broker or an AI labeller).
bool isRetiredConnectionType(std::string_view type);

json::Value settingsJson(const ledger::LedgerData& ledger);

}  // namespace oxbel::views
