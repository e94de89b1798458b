/*
 * Serves the embedded page, the command table and an event stream over loopback HTTP with
 * cpp-httplib. Every request first passes the pre-routing guard, which checks Host and Origin
 * against the bound port, turns a ?token= page load into a cookie and a redirect, and rejects
 * anything without the token. Only after that do the invoke, events and asset routes run. One
 * mutex serialises all commands. Each /events connection owns an EventStream that an EventHub
 * listener fills and the chunked provider drains. bind must run before serve, because the guard
 * and the cookie name both use the bound port.
 */
#include "app/browser_server.hpp"

#include <httplib.h>
#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <stdexcept>

#include "app/assets.hpp"
#include "app/content_policy.hpp"
#include "host/crash_hook.hpp"

namespace oxbel::app {

namespace {

using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;

// Cookies are shared by every port of a host, so each launch names its own: a second oxbel
// serving on another port never replaces this one's token in the browser.
constexpr const char* kCookiePrefix = "oxbel_token_";
constexpr const char* kTokenHeader = "X-Oxbel-Token";
constexpr auto kKeepAliveInterval = std::chrono::seconds(15);
// Each open /events stream holds a thread for as long as its page is open; enough threads that a
// few tabs never leave a command waiting.
constexpr std::size_t kServerThreads = 32;

// Compares without an early exit, so the time taken tells nothing about the token.
bool sameSecret(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Scans every Cookie header and each ';'-separated pair within it, returning the first value whose
// name matches exactly. For example, "a=1; oxbel_token_8080=abc" gives "abc" for that name. No
// match gives an empty string, which differs in length from the token and so never passes
// sameSecret.
std::string cookieValue(const Request& req, std::string_view name) {
    const std::size_t count = req.get_header_value_count("Cookie");
    for (std::size_t i = 0; i < count; ++i) {
        const std::string text = req.get_header_value("Cookie", i);
        std::string_view header = text;
        while (!header.empty()) {
            const std::size_t end = header.find(';');
            std::string_view pair = trim(header.substr(0, end));
            // After the last pair, find gives npos, so the header becomes empty and the loop ends.
            header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
            const std::size_t equals = pair.find('=');
            if (equals != std::string_view::npos && pair.substr(0, equals) == name)
                return std::string(pair.substr(equals + 1));
        }
    }
    return {};
}

// The request target ("/path?a=1&token=x") without its token parameters, as it was encoded.
std::string targetWithoutToken(std::string_view target) {
    const std::size_t question = target.find('?');
    std::string result(target.substr(0, question));
    if (question == std::string_view::npos) return result;
    std::string_view query = target.substr(question + 1);
    char separator = '?';
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        std::string_view item = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        // Drops a bare "token", any "token=..." item and empty items from doubled '&'. For
        // example, "/x?a=1&token=t&b=2" becomes "/x?a=1&b=2", and "/?token=t" becomes "/".
        if (item.empty() || item == "token" || item.starts_with("token=")) continue;
        result += separator;
        result += item;
        separator = '&';
    }
    return result;
}

std::string errorBody(const std::string& error) {
    return json::stringify(json::Value(json::Object{{"error", json::Value(error)}}));
}

void answerPlain(Response& res, int status, const char* text) {
    res.status = status;
    res.set_content(text, "text/plain; charset=utf-8");
}

// What a tab opened from an earlier launch, or from none, shows instead of a bare status.
constexpr const char* kNotThisLaunchPage =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>oxbel</title></head><body>"
    "<h1>This oxbel has stopped or been restarted</h1>"
    "<p>This address is no longer accepted. Open the address oxbel printed when it started: the line "
    "&ldquo;oxbel: serving at http://127.0.0.1:&hellip;&rdquo; in the terminal that started it.</p>"
    "</body></html>\n";

void answerNotThisLaunch(const Request& req, Response& res, const char* plain) {
    // Only a GET for something other than /events counts as a page load and gets the HTML page;
    // scripts and the event stream get the plain text.
    const bool pageLoad = req.method == "GET" && req.path != "/events";
    if (!pageLoad) return answerPlain(res, 401, plain);
    res.status = 401;
    res.set_content(kNotThisLaunchPage, "text/html; charset=utf-8");
}

// One /events connection's queue of chunks waiting to be sent.
// httplib's pool, with each worker given its own signal stack before its first request.
class CrashSafePool : public httplib::ThreadPool {
public:
    using httplib::ThreadPool::ThreadPool;
    // Wraps each task so that host::prepareThreadForCrashes runs on the worker thread before the
    // request's handler.
    void enqueue(std::function<void()> fn) override {
        httplib::ThreadPool::enqueue([fn = std::move(fn)] {
            host::prepareThreadForCrashes();
            fn();
        });
    }
};

class EventStream {
public:
    void push(std::string chunk) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(chunk));
        ready_.notify_one();
    }
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        ready_.notify_one();
    }
    // The next chunk, a keep-alive comment after a quiet interval, or nothing once closed.
    std::optional<std::string> next() {
        std::unique_lock lock(mutex_);
        // Waits up to fifteen seconds. A timeout with nothing queued yields a keep-alive comment,
        // so an idle stream still sends something.
        ready_.wait_for(lock, kKeepAliveInterval, [&] { return closed_ || !pending_.empty(); });
        // Closing takes precedence over queued chunks: anything still pending after close is never
        // sent.
        if (closed_) return std::nullopt;
        if (pending_.empty()) return ": keep-alive\n\n";
        std::string chunk = std::move(pending_.front());
        pending_.pop_front();
        return chunk;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    // The queue starts with a comment, so the first read returns at once and the browser sees the
    // stream open.
    std::deque<std::string> pending_{": connected\n\n"};
    bool closed_ = false;
};

}  // namespace

struct BrowserServer::Impl {
    const api::CommandTable& commands;
    EventHub& events;
    const std::string token;
    int port = 0;
    httplib::Server server;
    std::mutex commandMutex;
    std::mutex streamsMutex;
    std::set<std::shared_ptr<EventStream>> streams;
    // Set by stop under the same lock that streamEvents takes, so no stream can be registered
    // after stop has closed the existing ones.
    bool stopping = false;  // guarded by streamsMutex
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> serving{false};

    Impl(const api::CommandTable& c, EventHub& e, std::string t) : commands(c), events(e), token(std::move(t)) {
        // httplib takes its task queue from this factory, so every request runs on a thread from
        // the crash-preparing pool.
        server.new_task_queue = [] { return new CrashSafePool(kServerThreads); };
        server.set_default_headers({{"Content-Security-Policy", kContentSecurityPolicy},
                                    {"X-Content-Type-Options", "nosniff"}});
        // The guard runs before routing, so no route below is reached unless the request passes
        // the Host, Origin and token checks.
        server.set_pre_routing_handler([this](const Request& req, Response& res) { return guard(req, res); });
        server.Post(R"(/invoke/(.*))", [this](const Request& req, Response& res) { invoke(req, res); });
        server.Get("/events", [this](const Request&, Response& res) { streamEvents(res); });
        // httplib tries handlers in the order they were registered, so /events keeps its own
        // handler. Any other GET path is looked up among the embedded assets.
        server.Get(R"(/.*)", [](const Request& req, Response& res) { serveAsset(req, res); });
    }

    bool isOwnAuthority(std::string_view authority) const {
        const std::string suffix = ":" + std::to_string(port);
        return authority == "127.0.0.1" + suffix || authority == "localhost" + suffix;
    }

    std::string cookieName() const { return kCookiePrefix + std::to_string(port); }

    bool carriesToken(const Request& req) const {
        return sameSecret(req.get_header_value(kTokenHeader), token) || sameSecret(cookieValue(req, cookieName()), token);
    }

    HandlerResponse guard(const Request& req, Response& res) const {
        const std::string origin = req.get_header_value("Origin");
        const bool foreignOrigin = req.has_header("Origin") &&
                                   !(origin.starts_with("http://") && isOwnAuthority(std::string_view(origin).substr(7)));
        if (!isOwnAuthority(req.get_header_value("Host")) || foreignOrigin) {
            answerPlain(res, 403, "forbidden\n");
            return HandlerResponse::Handled;
        }
        // A matching query token is exchanged for the cookie and a 303 redirect to the same target
        // without the token, so the token leaves the address bar. The redirect reuses the Host
        // header, which the check above has already limited to the two own forms.
        if (req.method == "GET" && req.has_param("token")) {
            if (!sameSecret(req.get_param_value("token"), token)) {
                answerNotThisLaunch(req, res, "wrong token\n");
                return HandlerResponse::Handled;
            }
            res.set_header("Set-Cookie", cookieName() + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
            res.set_redirect("http://" + req.get_header_value("Host") + targetWithoutToken(req.target), 303);
            return HandlerResponse::Handled;
        }
        if (!carriesToken(req)) {
            answerNotThisLaunch(req, res, "missing or wrong token\n");
            return HandlerResponse::Handled;
        }
        return HandlerResponse::Unhandled;
    }

    void invoke(const Request& req, Response& res) {
        // matches[1] is the capture group of /invoke/(.*), that is, the command name.
        const std::string name = req.matches[1];
        api::Reply reply = [&] {
            // The lock covers only the call, so commands from concurrent requests run one at a
            // time while each reply is turned into JSON outside the lock.
            std::lock_guard lock(commandMutex);
            return commands.invokeText(name, req.body);
        }();
        if (reply) {
            res.set_content(json::stringify(*reply), "application/json");
        } else {
            res.status = 422;
            res.set_content(errorBody(reply.error()), "application/json");
        }
    }

    static void serveAsset(const Request& req, Response& res) {
        const Asset* asset = findAsset(req.path);
        if (!asset) return answerPlain(res, 404, "not found\n");
        res.set_content(asset->bytes.data(), asset->bytes.size(), std::string(asset->mediaType));
    }

    void streamEvents(Response& res) {
        auto stream = std::make_shared<EventStream>();
        {
            std::lock_guard lock(streamsMutex);
            if (stopping) return answerPlain(res, 503, "stopping\n");
            streams.insert(stream);
        }
        // The listener holds the stream by shared pointer, so an event pushed after the connection
        // ended lands in a stream that nobody reads any more.
        const int listener = events.listen([stream](const std::string& event) { stream->push("data: " + event + "\n\n"); });
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [stream](std::size_t, httplib::DataSink& sink) {
                std::optional<std::string> chunk = stream->next();
                // Returning false ends the chunked response, either when the stream was closed or
                // when writing to the browser failed.
                return chunk && sink.write(chunk->data(), chunk->size());
            },
            [this, stream, listener](bool) {
                events.stopListening(listener);
                std::lock_guard lock(streamsMutex);
                streams.erase(stream);
            });
    }

    bool serve() {
        serving = true;
        // A stop that arrived before serve began skips listening entirely and counts as success.
        const bool served = stopRequested || server.listen_after_bind();
        serving = false;
        return served;
    }

    // httplib's stop does nothing before the listening loop runs, so a stop that comes while
    // serving is starting waits for the loop first.
    void stop() {
        stopRequested = true;
        {
            std::lock_guard lock(streamsMutex);
            stopping = true;
            for (const auto& stream : streams) stream->close();
        }
        while (serving && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.stop();
    }
};

BrowserServer::BrowserServer(const api::CommandTable& commands, EventHub& events, std::string token)
    : impl_(std::make_unique<Impl>(commands, events, std::move(token))) {}

BrowserServer::~BrowserServer() = default;

Result<int> BrowserServer::bind(int port) {
    // For port 0, bind_to_any_port returns the port it chose, or a negative value on failure. For
    // a named port, a failed bind maps to -1.
    const int bound = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                                : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound < 0)
        return Result<int>::failure("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno));
    impl_->port = bound;
    return bound;
}

bool BrowserServer::serve() { return impl_->serve(); }

void BrowserServer::stop() { impl_->stop(); }

std::string BrowserServer::address() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/?token=" + impl_->token;
}

std::string newSessionToken() {
    // Fills 32 bytes from getrandom, retrying after interrupted calls and short reads. Each byte
    // then becomes two lowercase hex digits, high nibble first: 0xA7 becomes "a7", so the token
    // has 64 characters.
    unsigned char bytes[32];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(std::string("no random source: ") + std::strerror(errno));
        filled += static_cast<std::size_t>(n);
    }
    std::string token;
    for (unsigned char byte : bytes) {
        token += "0123456789abcdef"[byte >> 4];
        token += "0123456789abcdef"[byte & 0xf];
    }
    return token;
}

}  // namespace oxbel::app
