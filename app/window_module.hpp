#pragma once
// The window lives in a module of its own (liboxbel_window.so), loaded only when the window is
// asked for: a headless command or browser mode never maps GTK, WebKit and the libraries they
// bring, which would cost every start of those commands.
//
// Invariants:
// - The module is found as every module of this program is (host/modules.hpp).
// - The module takes every other symbol from the executable, which exports them, so the command
//   table, the assets and the events it uses are the executable's own, never copies.

#include "api/command_table.hpp"
#include "app/events.hpp"
#include "app/window.hpp"
#include "core/base/result.hpp"

namespace oxbel::app {

struct WindowModule {
    bool (*openDisplay)();
    int (*runWindow)(api::CommandTable& commands, EventHub& events, const WindowOptions& options);
};

// The loaded module, or why it could not be loaded.
Result<WindowModule> loadWindowModule();

}  // namespace oxbel::app
