/*
 * Provides fakes for the cloud tests: an HTTP client that answers from scripted routes, and
 * map-backed secret and preference stores. ScriptedServer records every request before it looks
 * for a route, so tests can count requests that got no answer as well as those that did. A request
 * with no matching route fails as a refused connection, which is how tests stand for an
 * unreachable server. MemoryPreferences can run a test callback on each read, so a test can act in
 * the middle of an operation.
 */
#pragma once
// The account server as a table of answers, and in-memory stand-ins for the device's stores.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/cloud/backend_client.hpp"
#include "core/ports/device_preferences.hpp"
#include "tests/core/owner/fakes.hpp"

namespace oxbel::cloud::testing {

// Answers each request with the first route whose method and path prefix match; records them all.
class ScriptedServer : public ports::HttpClient {
public:
    using Answer = std::function<ports::HttpResponse(const ports::HttpRequest&)>;
    // Routes are matched in the order added and the first match wins, so a later route never
    // overrides an earlier one with the same method and prefix.
    void on(std::string method, std::string pathPrefix, Answer answer) {
        routes.push_back({std::move(method), std::move(pathPrefix), std::move(answer)});
    }
    // The status and body are copied into the handler, so each call gets the same reply.
    void on(std::string method, std::string pathPrefix, int status, std::string body) {
        on(std::move(method), std::move(pathPrefix),
           [status, body](const ports::HttpRequest&) { return ports::HttpResponse{status, {}, body}; });
    }
    // Each request is recorded before matching, so sent also holds refused requests.
    Result<ports::HttpResponse> send(const ports::HttpRequest& request) override {
        sent.push_back(request);
        // The path is the URL with the base's length cut off. substr throws if the URL is shorter
        // than the base, so every URL must start with kBase.
        const std::string path = request.url.substr(std::string(kBase).size());
        for (const Route& r : routes)
            if (r.method == request.method && path.starts_with(r.prefix)) return r.answer(request);
        // A failure, not an HTTP status, so callers see a connection error with no status.
        return Result<ports::HttpResponse>::failure("connection refused");
    }
    // The requests sent to paths beginning with `prefix`.
    std::vector<ports::HttpRequest> sentTo(std::string_view method, std::string_view prefix) const {
        std::vector<ports::HttpRequest> out;
        for (const auto& r : sent)
            if (r.method == method && r.url.substr(std::string(kBase).size()).starts_with(prefix)) out.push_back(r);
        return out;
    }
    static constexpr const char* kBase = "http://127.0.0.1:9";

    struct Route {
        std::string method, prefix;
        Answer answer;
    };
    std::vector<Route> routes;
    // Every request in the order sent, whether or not a route answered it.
    std::vector<ports::HttpRequest> sent;
};

// The store always reports itself available, and writes and removes always succeed.
class MemorySecrets : public ports::SecretStore {
public:
    bool available() override { return true; }
    std::optional<std::string> read(std::string_view name) override {
        auto it = entries.find(std::string(name));
        return it == entries.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    Status write(std::string_view name, std::string_view secret) override {
        entries[std::string(name)] = std::string(secret);
        return success();
    }
    Status remove(std::string_view name) override {
        entries.erase(std::string(name));
        return success();
    }
    // std::map keeps names sorted, so the result comes in name order.
    std::vector<std::string> names(std::string_view prefix) override {
        std::vector<std::string> out;
        for (const auto& [name, value] : entries)
            if (name.starts_with(prefix)) out.push_back(name);
        return out;
    }
    std::map<std::string, std::string> entries;
};

class MemoryPreferences : public ports::DevicePreferences {
public:
    std::optional<std::string> get(std::string_view key) override {
        // The hook runs before the lookup, so a change it makes is already seen by this read.
        if (onGet) onGet(key);
        auto it = values.find(std::string(key));
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    Status set(std::string_view key, std::string_view value) override {
        values[std::string(key)] = std::string(value);
        return success();
    }
    Status remove(std::string_view key) override {
        values.erase(std::string(key));
        return success();
    }
    std::map<std::string, std::string> values;
    std::function<void(std::string_view)> onGet;  // lets a test act in the middle of an operation
};

// A session reply for user `id`.
inline std::string sessionReply(const std::string& id, const std::string& email = "ann@example.com") {
    // The access token is "at-" followed by the id, which is what tests find in the Authorization
    // header. The refresh token and the expiry are fixed values.
    return R"({"access_token":"at-)" + id + R"(","refresh_token":"rt","expires_at":4000000000,"user":{"id":")" + id +
           R"(","email":")" + email + R"(","email_confirmed_at":"2026-01-01T00:00:00.000Z"}})";
}

}  // namespace oxbel::cloud::testing
