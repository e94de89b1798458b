// The Settings screen's grid: its tiles and the counts beside them. Each section's own view
// models and changes are registered beside it.

#include <array>

#include "api/command_helpers.hpp"
#include "api/ledger_session.hpp"
#include "core/views/settings_screen.hpp"

namespace oxbel::api {

namespace {

Reply settingsView(LedgerSession& session, const json::Value&) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    return views::settingsJson(**state);
}

constexpr std::array<std::pair<std::string_view, LedgerCommand>, 1> kCommands{{
    {"settings_view", settingsView},
}};

}  // namespace

void addSettingsCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
