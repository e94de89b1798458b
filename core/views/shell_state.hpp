#pragma once
// The counts the shell's frame shows (ui/src/viewmodels.ts, `ShellState`): the "Unassigned"
// entry, the inbox's badge and the drawer handle, from the frame's rules in core/shell.

#include <cstddef>

#include "core/json/value.hpp"
#include "core/shell/waiting.hpp"

namespace oxbel::views {

json::Value shellStateJson(const shell::Waiting& waiting, std::size_t unreadNotices, bool updateAvailable);

}  // namespace oxbel::views
