#pragma once
// The Overview dashboard's and the Budget caps screen's commands: their view models as JSON, and
// the changes they make, each one `setState` of the ledger owner.

#include "api/command_table.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/ports/clock.hpp"
#include "core/ports/device_preferences.hpp"

namespace oxbel::api {

// What the commands read and change: the one ledger owner, the host's clock (today) and the
// device preferences (date format, the profile tree's window, the rows' saved orders).
struct LedgerServices {
    owner::LedgerOwner& owner;
    ports::Clock& clock;
    ports::DevicePreferences& preferences;
};

// dashboard_view, dashboard_quick_view, budget_caps_view, budget_cap_set and budget_cap_remove.
void addDashboardCommands(CommandTable& table, const LedgerServices& services);

}  // namespace oxbel::api
