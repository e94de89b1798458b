#pragma once
// The main window: GTK 3 with a WebKitGTK 4.1 web view showing the embedded page.
//
// Invariants:
// - One window, role "main", title "oxbel", 1280 × 820 at first, never below 1120 × 660; its
//   geometry is saved on close and restored at the next start (app/window_state.hpp).
// - The page comes only from the embedded assets under the scheme oxbel://, each response with
//   the content-security policy. Navigation elsewhere never happens in the window: http and https
//   links open in the default browser, everything else is refused.
// - The bridge is the script message handler "oxbel" with replies: the page posts the JSON text
//   {"command": name, "args": {...}}, the reply is the JSON text of the result, or the command's
//   error text as the rejection. Commands run on the GTK thread, one at a time.
// - Host events reach the page as the DOM event "oxbel-event" whose detail is the event object.

#include <filesystem>
#include <optional>
#include <string>

#include "api/command_table.hpp"
#include "app/events.hpp"

namespace oxbel::app {

// Connects to the display; false when there is none.
bool openDisplay();

struct WindowOptions {
    std::filesystem::path dataDir;
    std::optional<std::string> smokeTestScreenshot;
};

// Shows the window and runs until it closes; answers the process's exit code.
int runWindow(api::CommandTable& commands, EventHub& events, const WindowOptions& options);

}  // namespace oxbel::app
