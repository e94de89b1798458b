#include "app/browser_mode.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <thread>

#include "app/browser_server.hpp"
#include "app/open_url.hpp"
#include "host/crash_hook.hpp"

namespace oxbel::app {

namespace {

// SIGINT and SIGTERM end serving cleanly: the handler only writes a byte to this pipe, and a
// waiting thread stops the server when it arrives.
int gStopPipe[2] = {-1, -1};

void onStopSignal(int) {
    const int savedErrno = errno;
    const char byte = 's';
    [[maybe_unused]] const ssize_t written = write(gStopPipe[1], &byte, 1);
    errno = savedErrno;
}

bool catchStopSignals() {
    if (pipe2(gStopPipe, O_CLOEXEC) != 0) return false;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

void waitForStop() {
    char byte = 0;
    while (read(gStopPipe[0], &byte, 1) < 0 && errno == EINTR) {}
}

}  // namespace

int serveInBrowser(api::CommandTable& commands, EventHub& events, const ServeOptions& options) {
    commands.add("app_ready", [](const json::Value&) -> api::Reply { return json::Value(); });
    BrowserServer server(commands, events, newSessionToken());
    signal(SIGPIPE, SIG_IGN);  // a browser that went away is an error on that connection only
    if (!catchStopSignals()) {
        std::cerr << "oxbel: cannot set up the stop signals\n";
        return 1;
    }

    Result<int> port = server.bind(options.port);
    if (!port) {
        std::cerr << "oxbel: " << port.error() << '\n';
        return 1;
    }
    std::cout << "oxbel: serving at " << server.address() << std::endl;
    if (options.openBrowser) {
        if (Status opened = openInDefaultBrowser(server.address()); !opened)
            std::cerr << "oxbel: " << opened.error() << "; open the address above yourself\n";
    }

    std::thread waiter = host::startThread([&] {
        waitForStop();
        server.stop();
    });
    const bool served = server.serve();
    onStopSignal(0);  // wakes the waiter when serving ended by itself
    waiter.join();
    if (!served) std::cerr << "oxbel: serving stopped with an error\n";
    return served ? 0 : 1;
}

}  // namespace oxbel::app
