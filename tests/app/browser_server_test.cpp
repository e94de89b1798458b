// The browser-mode server in-process, over a table of test commands: its guards, one command at a
// time, and events on /events.

#include "app/browser_server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace oxbel::app {
namespace {

using namespace std::chrono_literals;

class BrowserServerTest : public testing::Test {
protected:
    // Registers two commands, binds to port 0 and serves on a thread; echo returns the text field
    // of its arguments, and slow counts overlapping calls and keeps the most it sees in
    // mostAtOnce.
    BrowserServerTest() {
        commands.add("echo", [](const json::Value& args) -> api::Reply { return args["text"]; });
        commands.add("slow", [this](const json::Value&) -> api::Reply {
            const int now = ++running;
            int seen = mostAtOnce.load();
            // Raises mostAtOnce to now when now is larger; a failed exchange reloads seen, and
            // compare_exchange_weak may also fail spuriously, hence the loop.
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {}
            std::this_thread::sleep_for(30ms);
            --running;
            return json::Value();
        });
        // Port 0 lets the system pick a free port, which the tests then read back through port.
        port = server.bind(0).value();
        serving = std::thread([this] { server.serve(); });
    }
    ~BrowserServerTest() override {
        // The serving thread is joined only after stop, so serve has to return once stopped.
        server.stop();
        serving.join();
    }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port);
        // A read timeout of 10 seconds makes a hung response fail the request instead of blocking
        // the test.
        c.set_read_timeout(10);
        return c;
    }
    std::string own() const { return "127.0.0.1:" + std::to_string(port); }
    // The cookie name carries the port, so launches on different ports use different cookies.
    std::string cookie() const { return "oxbel_token_" + std::to_string(port); }

    // token, commands and events are declared before server, which is built from them; members are
    // initialised in declaration order.
    const std::string token = newSessionToken();
    api::CommandTable commands;
    EventHub events;
    BrowserServer server{commands, events, token};
    int port = 0;
    std::thread serving;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
};

TEST_F(BrowserServerTest, TokensAreLongRandomAndUrlSafe) {
    // 64 characters, all lowercase hexadecimal digits.
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(newSessionToken(), token);
}

TEST_F(BrowserServerTest, GuardsLetOnlyTheLaunchsOwnRequestsThrough) {
    struct Row {
        const char* name;
        const char* method;
        std::string target;
        httplib::Headers headers;
        int status;
        std::string location;
    };
    // A page load with the right token is redirected with 303 to the same address minus the token,
    // a token in the query does not authorise a command, only the cookie named for this port
    // counts, and an Origin of null or https is refused with 403.
    const std::vector<Row> rows = {
        {"page load with the token keeps its other parameters", "GET", "/index.html?a=1&token=" + token + "&b=2", {}, 303,
         "http://" + own() + "/index.html?a=1&b=2"},
        {"wrong token in the address", "GET", "/?token=" + std::string(64, '0'), {}, 401, ""},
        {"wrong cookie", "GET", "/", {{"Cookie", cookie() + "=" + std::string(64, 'a')}}, 401, ""},
        {"right cookie among others", "GET", "/", {{"Cookie", "a=b; " + cookie() + "=" + token + "; c=d"}}, 200, ""},
        {"the token under a name every port shares", "GET", "/", {{"Cookie", "oxbel_token=" + token}}, 401, ""},
        {"the token under another launch's name", "GET", "/", {{"Cookie", "oxbel_token_1=" + token}}, 401, ""},
        {"token in the address does not authorise a command", "POST", "/invoke/echo?token=" + token, {}, 401, ""},
        {"header token", "POST", "/invoke/echo", {{"X-Oxbel-Token", token}}, 200, ""},
        {"localhost host", "POST", "/invoke/echo", {{"X-Oxbel-Token", token}, {"Host", "localhost:" + std::to_string(port)}}, 200, ""},
        {"origin null", "POST", "/invoke/echo", {{"X-Oxbel-Token", token}, {"Origin", "null"}}, 403, ""},
        {"https origin of the same host", "POST", "/invoke/echo", {{"X-Oxbel-Token", token}, {"Origin", "https://" + own()}}, 403, ""},
    };
    httplib::Client c = client();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto res = std::string(row.method) == "GET" ? c.Get(row.target.c_str(), row.headers)
                                                    : c.Post(row.target.c_str(), row.headers, R"({"text":"hi"})", "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, row.status);
        // get_header_value gives an empty string when the header is absent, so rows with an empty
        // location check that there is none.
        EXPECT_EQ(res->get_header_value("Location"), row.location);
    }
}

// A second oxbel on another port used to replace the shared cookie, and the first tab then showed
// a raw "401 Unauthorized"; a stale page load now says what happened.
TEST_F(BrowserServerTest, ARefusedPageLoadExplainsAndARefusedCommandStaysPlain) {
    httplib::Client c = client();
    // The token is right, but the cookie name belongs to another port, as another launch would
    // leave it.
    auto page = c.Get("/", {{"Cookie", "oxbel_token_1=" + token}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 401);
    EXPECT_NE(page->body.find("This oxbel has stopped or been restarted"), std::string::npos) << page->body;
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");

    auto command = c.Post("/invoke/echo", {{"Cookie", "oxbel_token_1=" + token}}, "{}", "application/json");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->status, 401);
    EXPECT_EQ(command->body, "missing or wrong token\n");
}

TEST_F(BrowserServerTest, CommandsRunOneAtATime) {
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i)
        callers.emplace_back([this] { client().Post("/invoke/slow", {{"X-Oxbel-Token", token}}, "{}", "application/json"); });
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(mostAtOnce.load(), 1);
}

TEST_F(BrowserServerTest, EventsReachAnOpenStreamAndStopEndsIt) {
    std::mutex mutex;
    std::condition_variable changed;
    std::string received;
    std::thread listener([&] {
        // The content receiver appends each chunk under the mutex and wakes waitFor; returning
        // true keeps the stream open.
        client().Get("/events", {{"X-Oxbel-Token", token}}, [&](const char* data, std::size_t length) {
            std::lock_guard lock(mutex);
            received.append(data, length);
            changed.notify_all();
            return true;
        });
    });
    auto waitFor = [&](const std::string& text) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return received.find(text) != std::string::npos; });
    };
    // Waits up to 10 seconds for the server's opening comment line, so the toast below is not sent
    // before the stream is open.
    ASSERT_TRUE(waitFor(": connected"));
    events.toast("Saved");
    // An event arrives as one data: line of JSON with type and data, ended by a blank line.
    EXPECT_TRUE(waitFor("data: {\"type\":\"toast\",\"data\":{\"text\":\"Saved\"}}\n\n")) << received;

    server.stop();
    listener.join();  // the stream ends instead of keeping the server alive
}

}  // namespace
}  // namespace oxbel::app
