/*
 * Connects HTTP paths to the auth, REST, storage and function services, with every route answered
 * by copying a service's Reply into the response. A pre-routing handler runs before any route is
 * matched: it adds the cross-origin headers, answers OPTIONS preflights with 204, and refuses any
 * request whose apikey header does not match the anon key. Only requests that pass reach the
 * routes. Sign-in routes take the parsed JSON body directly, and every other route is wrapped by
 * signedIn, which turns the Authorization header into a Caller before the route's body runs. The
 * handlers hold Services by reference, so it must outlive the server.
 */
#include "server/routes.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "server/crypto.hpp"

namespace oxbel::sync {

namespace {

using nlohmann::json;
using httplib::Request;
using httplib::Response;

// The status is always copied, but the body and its content type are set only when the Reply has a
// body, so an empty Reply leaves the response without content.
void send(Response& res, const Reply& reply) {
    res.status = reply.status;
    if (!reply.body.empty()) res.set_content(reply.body, reply.contentType.c_str());
}

// Parsing with exceptions turned off means malformed JSON yields a discarded value instead of
// throwing, so each auth method receives a value that is not an object and must refuse it itself.
json bodyOf(const Request& req) { return json::parse(req.body, nullptr, false); }

// A repeated parameter name stays as separate pairs, so `?a=1&a=2` reaches the service as two
// entries and not one.
Query queryOf(const Request& req) {
    Query query;
    for (const auto& [name, value] : req.params) query.emplace_back(name, value);
    return query;
}

// Called from the pre-routing handler, so these headers go on every response, including preflights
// and refusals. The max age lets a browser reuse a preflight answer for 600 seconds.
void allowCrossOrigin(Response& res) {
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
    res.set_header("Access-Control-Allow-Headers",
                   "apikey, authorization, content-type, prefer, x-client-info, x-upsert, cache-control");
    res.set_header("Access-Control-Max-Age", "600");
    // Stored objects are served as the type they were stored with, never sniffed into another.
    res.set_header("X-Content-Type-Options", "nosniff");
}

// A handler that needs a signed-in caller.
template <typename Body>
httplib::Server::Handler signedIn(Services& s, Body body) {
    // `authenticate` yields either a Caller or a ready refusal Reply. On a refusal the route's
    // body never runs, so no signed-in handler can act without a Caller.
    return [&s, body](const Request& req, Response& res) {
        auto caller = s.auth.authenticate(req.get_header_value("Authorization"));
        if (auto* refused = std::get_if<Reply>(&caller)) return send(res, *refused);
        send(res, body(std::get<Caller>(caller), req));
    };
}

}  // namespace

void installRoutes(httplib::Server& server, Services& s) {
    // Bodies above 32 MiB are refused by the HTTP library before any handler runs, while uploads
    // are held separately to the smaller object limit in Storage.
    server.set_payload_max_length(32 * 1024 * 1024);
    // Returning Handled stops the request here, and Unhandled lets routing continue to the
    // matching path.
    server.set_pre_routing_handler([&s](const Request& req, Response& res) {
        allowCrossOrigin(res);
        // Preflights are answered before the key check because a browser sends them without the
        // apikey header.
        if (req.method == "OPTIONS") {
            res.status = 204;
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!sameSecret(req.get_header_value("apikey"), s.anonKey)) {
            send(res, errorReply(401, "no_api_key", "Invalid API key: send this server's anon key in the apikey header"));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Only a fixed line is logged and the client gets a generic 500, so the exception's details
    // appear in neither the log nor the reply.
    server.set_exception_handler([](const Request&, Response& res, std::exception_ptr) {
        std::fputs("oxbel-sync: a request failed unexpectedly\n", stderr);
        send(res, errorReply(500, "unexpected_failure", "The server could not complete the request. Try again shortly."));
    });
    // Only an empty 404, meaning no route matched, is given the JSON error body. A handler's own
    // 404, such as a missing stored object, keeps its body.
    server.set_error_handler([](const Request&, Response& res) {
        if (res.body.empty() && res.status == 404) send(res, errorReply(404, "not_found", "Not found"));
    });

    server.Post("/auth/v1/otp", [&s](const Request& req, Response& res) { send(res, s.auth.sendSignInCode(bodyOf(req))); });
    server.Post("/auth/v1/resend", [&s](const Request& req, Response& res) { send(res, s.auth.resend(bodyOf(req))); });
    server.Post("/auth/v1/verify", [&s](const Request& req, Response& res) { send(res, s.auth.verify(bodyOf(req))); });
    server.Post("/auth/v1/recover", [&s](const Request& req, Response& res) { send(res, s.auth.recover(bodyOf(req))); });
    server.Post("/auth/v1/token", [&s](const Request& req, Response& res) {
        // The grant type comes from the query string, not the body. Any value other than the two
        // handled here, or none at all, gets a 400.
        std::string grant = req.get_param_value("grant_type");
        if (grant == "password") return send(res, s.auth.passwordGrant(bodyOf(req)));
        if (grant == "refresh_token") return send(res, s.auth.refreshGrant(bodyOf(req)));
        send(res, errorReply(400, "validation_failed", "Unsupported grant type"));
    });
    server.Get("/auth/v1/user", signedIn(s, [&s](const Caller& c, const Request&) { return s.auth.user(c); }));
    server.Put("/auth/v1/user",
               signedIn(s, [&s](const Caller& c, const Request& req) { return s.auth.updateUser(c, bodyOf(req)); }));
    server.Post("/auth/v1/logout", signedIn(s, [&s](const Caller& c, const Request& req) {
                    // With no scope parameter the logout is global.
                    std::string scope = req.has_param("scope") ? req.get_param_value("scope") : "global";
                    return s.auth.logout(c, scope);
                }));
    server.Get("/auth/v1/factors", signedIn(s, [&s](const Caller& c, const Request&) { return s.auth.factors(c); }));
    server.Post("/auth/v1/factors",
                signedIn(s, [&s](const Caller& c, const Request& req) { return s.auth.enrolFactor(c, bodyOf(req)); }));
    // The factor id capture stops at the next slash, so a single path segment reaches
    // `challengeFactor`.
    server.Post(R"(/auth/v1/factors/([^/]+)/challenge)", signedIn(s, [&s](const Caller& c, const Request& req) {
                    return s.auth.challengeFactor(c, req.matches[1]);
                }));
    server.Post(R"(/auth/v1/factors/([^/]+)/verify)", signedIn(s, [&s](const Caller& c, const Request& req) {
                    return s.auth.verifyFactor(c, req.matches[1], bodyOf(req));
                }));
    server.Delete(R"(/auth/v1/factors/([^/]+))", signedIn(s, [&s](const Caller& c, const Request& req) {
                      return s.auth.removeFactor(c, req.matches[1]);
                  }));

    // The table capture allows only lowercase letters and underscores, and Rest then looks the
    // name up in its own allow-list.
    server.Get(R"(/rest/v1/([a-z_]+))", signedIn(s, [&s](const Caller& c, const Request& req) {
                   return s.rest.select(c, req.matches[1].str(), queryOf(req));
               }));
    server.Post(R"(/rest/v1/([a-z_]+))", signedIn(s, [&s](const Caller& c, const Request& req) {
                    return s.rest.upsert(c, req.matches[1].str(), queryOf(req), req.get_header_value("Prefer"), req.body);
                }));
    server.Delete(R"(/rest/v1/([a-z_]+))", signedIn(s, [&s](const Caller& c, const Request& req) {
                      return s.rest.remove(c, req.matches[1].str(), queryOf(req));
                  }));

    server.Post("/storage/v1/object/list/receipts",
                signedIn(s, [&s](const Caller& c, const Request& req) { return s.storage.list(c, req.body); }));
    server.Delete("/storage/v1/object/receipts",
                  signedIn(s, [&s](const Caller& c, const Request& req) { return s.storage.remove(c, req.body); }));
    // `(.+)` also captures slashes, so the full `<user id>/<name>` path reaches Storage, which
    // checks it before anything else.
    server.Post(R"(/storage/v1/object/receipts/(.+))", signedIn(s, [&s](const Caller& c, const Request& req) {
                    return s.storage.upload(c, req.matches[1], req.get_header_value("Content-Type"), req.body);
                }));
    server.Get(R"(/storage/v1/object/receipts/(.+))", signedIn(s, [&s](const Caller& c, const Request& req) {
                   return s.storage.download(c, req.matches[1]);
               }));

    server.Post(R"(/functions/v1/([a-z-]+))", signedIn(s, [&s](const Caller& c, const Request& req) {
                    return s.functions.call(c, req.matches[1].str(), req.body);
                }));
}

}  // namespace oxbel::sync
