#pragma once
// Browser mode: the page and the command table over HTTP, for a machine without a display.
//
// Invariants (scripts and tests rely on them):
// - Listens on 127.0.0.1 only.
// - A request whose Host is not 127.0.0.1:PORT or localhost:PORT, or whose Origin is present and
//   not the server's own, gets 403 before anything else, so no other site in the user's browser
//   reaches the commands (DNS rebinding included).
// - Every other request must carry the launch's token: `?token=` on a page load (answered with the
//   cookie oxbel_token_PORT, HttpOnly, SameSite=Strict, and a redirect to the same address without
//   it), that cookie, or the header X-Oxbel-Token. Otherwise 401, and nothing is done; a page
//   load then gets a page saying this oxbel stopped or was restarted, never a bare status.
// - POST /invoke/<command> with a JSON object of named arguments answers 200 with the JSON result
//   (null for nothing) or 422 with {"error": text}. Commands run one at a time.
// - GET /events streams the EventHub's events as server-sent events.
// - Every response carries the page's content-security policy.

#include <memory>
#include <string>

#include "api/command_table.hpp"
#include "app/events.hpp"
#include "core/base/result.hpp"

namespace oxbel::app {

class BrowserServer {
public:
    BrowserServer(const api::CommandTable& commands, EventHub& events, std::string token);
    ~BrowserServer();
    BrowserServer(const BrowserServer&) = delete;
    BrowserServer& operator=(const BrowserServer&) = delete;

    // Binds 127.0.0.1:port, any free port for 0; answers the port bound.
    Result<int> bind(int port);
    // Serves until `stop` (from any thread); false when serving failed.
    bool serve();
    void stop();
    // "http://127.0.0.1:PORT/?token=TOKEN", the address to open.
    std::string address() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A launch's token: 64 hexadecimal digits from the system's cryptographic random source.
std::string newSessionToken();

}  // namespace oxbel::app
