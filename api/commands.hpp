#pragma once
// Every command the page may call, in one table that the window's bridge and browser mode share.

#include <filesystem>

#include "api/command_table.hpp"

namespace oxbel::api {

struct Context {
    std::filesystem::path dataDir;
};

// The sixteen host commands (record store and file services).
void addHostCommands(CommandTable& table, const Context& context);

// The device preferences (host/device_prefs.hpp): pref_get and pref_set.
void addPreferenceCommands(CommandTable& table, const Context& context);

CommandTable makeCommandTable(const Context& context);

}  // namespace oxbel::api
