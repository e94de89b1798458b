#pragma once
// Running in browser mode: serve until SIGINT or SIGTERM, with the address as the first line on
// standard output ("oxbel: serving at http://127.0.0.1:PORT/?token=TOKEN").

#include "api/command_table.hpp"
#include "app/events.hpp"

namespace oxbel::app {

struct ServeOptions {
    int port = 0;
    bool openBrowser = true;
};

// Answers the process's exit code.
int serveInBrowser(api::CommandTable& commands, EventHub& events, const ServeOptions& options);

}  // namespace oxbel::app
