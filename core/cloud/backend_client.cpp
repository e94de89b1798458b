/*
 * Talks to the sync server over HTTP for sign-in, two-factor, table rows, receipt files and server
 * functions, keeping one session stored in the secret store. Every call passes through exchange,
 * which fails when no server is configured, adds the apikey header and, for signed-in calls,
 * renews the access token first; exchangeJson adds JSON bodies and replies on top. The session
 * loads lazily on first use. Every change goes through setSession, which writes or removes the
 * stored copy and tells each listener the new user.
 */
#include "core/cloud/backend_client.hpp"

#include <algorithm>

#include "core/cloud/crypto.hpp"
#include "core/text/text.hpp"
#include "core/text/url.hpp"

namespace oxbel::cloud {

namespace {

constexpr const char* kNotConfigured = "No sync server is set up.";
// Renewal starts 60 seconds before the token expires.
constexpr std::int64_t kRenewAheadSeconds = 60;

bool succeeded(int status) { return status >= 200 && status < 300; }

// Each filter becomes "&column=eq.value" with both parts percent-encoded, for example {"kind","x"}
// gives "&kind=eq.x". The leading "&" assumes a query already started; remove swaps the first one
// for "?".
std::string query(const std::vector<Filter>& filters) {
    std::string out;
    for (const Filter& f : filters) out += "&" + text::percentEncode(f.column) + "=eq." + text::percentEncode(f.equals);
    return out;
}

json::Value sessionJson(const Session& s) {
    return json::Object{{"access_token", s.accessToken},
                        {"refresh_token", s.refreshToken},
                        {"expires_at", static_cast<double>(s.expiresAt)},
                        {"user", json::Object{{"id", s.user.id},
                                              {"email", s.user.email},
                                              {"email_confirmed_at", s.user.emailConfirmedAt}}}};
}

User userFrom(const json::Value& v) {
    return User{std::string(v["id"].asString()), std::string(v["email"].asString()),
                std::string(v["email_confirmed_at"].asString())};
}

// A reply lacking an access token, a refresh token or a user id yields no session. expires_at is
// read as whole seconds.
std::optional<Session> sessionFrom(const json::Value& v) {
    Session s{std::string(v["access_token"].asString()), std::string(v["refresh_token"].asString()),
              static_cast<std::int64_t>(v["expires_at"].asNumber()), userFrom(v["user"])};
    if (s.accessToken.empty() || s.refreshToken.empty() || s.user.id.empty()) return std::nullopt;
    return s;
}

// A body that does not parse becomes a null value rather than a failure, so callers read fields
// without a separate check.
json::Value parsedOrNull(std::string_view body) {
    auto parsed = json::parse(body);
    return parsed ? *parsed.value : json::Value();
}

}  // namespace

CloudError errorFromReply(const ports::HttpResponse& response) {
    const json::Value body = parsedOrNull(response.body);
    std::string message;
    // The first string field found wins: {"error":"x","msg":"y"} gives "x". The status is kept
    // even when no message is found.
    for (std::string_view key : {"message", "error_description", "error", "msg"}) {
        if (body[key].isString()) {
            message = std::string(body[key].asString());
            break;
        }
    }
    return CloudError{message, response.status};
}

BackendClient::BackendClient(BackendConfig config, ports::HttpClient& http, ports::Clock& clock,
                             ports::SecretStore& secrets)
    : config_(std::move(config)), http_(http), clock_(clock), secrets_(secrets) {
    while (!config_.url.empty() && config_.url.back() == '/') config_.url.pop_back();
}

std::optional<Session>& BackendClient::session() {
    // The stored copy is read at most once per client, even when absent or unparsable, and its
    // text is wiped after parsing. An unconfigured client never reads it.
    if (!sessionRead_) {
        sessionRead_ = true;
        if (config_.configured()) {
            if (auto stored = secrets_.read(kSessionSecretName)) {
                session_ = sessionFrom(parsedOrNull(*stored));
                wipe(*stored);
            }
        }
    }
    return session_;
}

std::optional<User> BackendClient::storedUser() {
    const auto& s = session();
    if (!s) return std::nullopt;
    return s->user;
}

void BackendClient::setSession(std::optional<Session> next) {
    // Loading first ensures a later lazy read cannot overwrite the new value. A failed write is
    // ignored, and listeners hear of every change, sign-out included.
    session();
    session_ = std::move(next);
    if (session_) {
        std::string text = json::stringify(sessionJson(*session_));
        (void)secrets_.write(kSessionSecretName, text);  // unremembered, the session lasts this run
        wipe(text);
    } else {
        (void)secrets_.remove(kSessionSecretName);
    }
    const std::optional<User> user = session_ ? std::optional<User>(session_->user) : std::nullopt;
    for (const Listener& listener : listeners_) listener(user);
}

Outcome<ports::HttpResponse> BackendClient::exchange(std::string method, const std::string& path, std::string body,
                                                     bool signedIn, std::vector<ports::HttpHeader> extra) {
    if (!config_.configured()) return cloudError(kNotConfigured);
    ports::HttpRequest request{std::move(method), config_.url + path, {{"apikey", config_.anonKey}}, std::move(body)};
    if (signedIn) {
        // A failed renewal aborts before anything is sent.
        if (Done fresh = ensureFreshToken(); !fresh) return fresh.error();
        request.headers.push_back({"Authorization", "Bearer " + session()->accessToken});
    }
    for (auto& header : extra) request.headers.push_back(std::move(header));
    auto response = http_.send(request);
    if (!response) return cloudError("Network request failed: " + response.error());
    // Any status outside 200–299 becomes a CloudError carrying the server's message and status.
    if (!succeeded(response->status)) return errorFromReply(*response);
    return std::move(response.value());
}

Outcome<json::Value> BackendClient::exchangeJson(std::string method, const std::string& path, const json::Value* body,
                                                 bool signedIn, std::vector<ports::HttpHeader> extra) {
    // Content-Type is added even to GETs. With no body, an empty string is sent, and an empty or
    // non-JSON reply becomes a null value.
    extra.push_back({"Content-Type", "application/json"});
    auto response = exchange(std::move(method), path, body ? json::stringify(*body) : "", signedIn, std::move(extra));
    if (!response) return response.error();
    return parsedOrNull(response->body);
}

Done BackendClient::ensureFreshToken() {
    if (!session()) return cloudError("Not signed in.", 401);
    // With expiresAt 1000, a time of 939 s keeps the token (940 > 939), while 940 s triggers a
    // refresh.
    if (session()->expiresAt - kRenewAheadSeconds > clock_.nowMs() / 1000) return done();
    return refreshSession();
}

Done BackendClient::adoptSession(const json::Value& reply) {
    auto next = sessionFrom(reply);
    if (!next) return cloudError("The server's sign-in reply was incomplete.");
    setSession(std::move(next));
    return done();
}

Done BackendClient::requestCode(const std::string& email, bool createUser) {
    const json::Value body = json::Object{{"email", email}, {"create_user", createUser}};
    auto reply = exchangeJson("POST", "/auth/v1/otp", &body, false);
    return reply ? done() : Done(reply.error());
}

Done BackendClient::resendSignUpCode(const std::string& email) {
    const json::Value body = json::Object{{"type", "signup"}, {"email", email}};
    auto reply = exchangeJson("POST", "/auth/v1/resend", &body, false);
    return reply ? done() : Done(reply.error());
}

Done BackendClient::verifyCode(const std::string& type, const std::string& email, const std::string& code) {
    const json::Value body = json::Object{{"type", type}, {"email", email}, {"token", code}};
    auto reply = exchangeJson("POST", "/auth/v1/verify", &body, false);
    // A verified code returns a session, which is adopted at once.
    return reply ? adoptSession(*reply) : Done(reply.error());
}

Done BackendClient::signInWithPassword(const std::string& email, const std::string& password) {
    const json::Value body = json::Object{{"email", email}, {"password", password}};
    auto reply = exchangeJson("POST", "/auth/v1/token?grant_type=password", &body, false);
    return reply ? adoptSession(*reply) : Done(reply.error());
}

Done BackendClient::refreshSession() {
    if (!session()) return cloudError("Not signed in.", 401);
    const json::Value body = json::Object{{"refresh_token", session()->refreshToken}};
    auto reply = exchangeJson("POST", "/auth/v1/token?grant_type=refresh_token", &body, false);
    if (!reply) {
        // A failure with a status means the server answered, so the session ends. A failure
        // without one, such as the network error raised in exchange, keeps it for a later try.
        if (reply.error().status) setSession(std::nullopt);  // the server refused it: the session is over
        return reply.error();
    }
    return adoptSession(*reply);
}

Outcome<User> BackendClient::currentUser() {
    auto reply = exchangeJson("GET", "/auth/v1/user", nullptr, true);
    if (!reply) return reply.error();
    User user = userFrom(*reply);
    // The stored session is rewritten only when the id or the confirmation time differs. An email
    // change alone is returned but not stored.
    if (user.id != session()->user.id || user.emailConfirmedAt != session()->user.emailConfirmedAt) {
        Session next = *session();
        next.user = user;
        setSession(std::move(next));
    }
    return user;
}

Done BackendClient::updatePassword(const std::string& password) {
    const json::Value body = json::Object{{"password", password}};
    auto reply = exchangeJson("PUT", "/auth/v1/user", &body, true);
    return reply ? done() : Done(reply.error());
}

Done BackendClient::requestPasswordReset(const std::string& email) {
    const json::Value body = json::Object{{"email", email}};
    auto reply = exchangeJson("POST", "/auth/v1/recover", &body, false);
    return reply ? done() : Done(reply.error());
}

Done BackendClient::signOut(const std::string& scope) {
    Done result = done();
    if (session()) {
        auto reply = exchange("POST", "/auth/v1/logout?scope=" + scope, "", true);
        // A 401 counts as already signed out. The local session is cleared whatever the reply, and
        // any other error is still returned.
        if (!reply && reply.error().status != 401) result = reply.error();
    }
    setSession(std::nullopt);
    return result;
}

Outcome<json::Value> BackendClient::listFactors() { return exchangeJson("GET", "/auth/v1/factors", nullptr, true); }

Outcome<json::Value> BackendClient::enrolTotp() {
    const json::Value body = json::Object{{"factor_type", "totp"}};
    return exchangeJson("POST", "/auth/v1/factors", &body, true);
}

Done BackendClient::verifyFactor(const std::string& factorId, const std::string& code) {
    const std::string base = "/auth/v1/factors/" + text::percentEncode(factorId);
    const json::Value empty = json::Object{};
    // Verification takes two requests: a challenge, then the code with that challenge's id.
    // Success replaces the session with the one returned.
    auto challenge = exchangeJson("POST", base + "/challenge", &empty, true);
    if (!challenge) return challenge.error();
    const json::Value body = json::Object{{"challenge_id", (*challenge)["id"]}, {"code", code}};
    auto reply = exchangeJson("POST", base + "/verify", &body, true);
    return reply ? adoptSession(*reply) : Done(reply.error());
}

Done BackendClient::removeFactor(const std::string& factorId) {
    auto reply = exchangeJson("DELETE", "/auth/v1/factors/" + text::percentEncode(factorId), nullptr, true);
    return reply ? done() : Done(reply.error());
}

Outcome<std::vector<json::Value>> BackendClient::select(const std::string& table, const std::string& columns,
                                                        const std::vector<Filter>& filters, const std::string& pageKey) {
    const std::string base = "/rest/v1/" + text::percentEncode(table) + "?select=" + text::percentEncode(columns) +
                             query(filters) + "&limit=" + std::to_string(kSelectPage);
    std::vector<json::Value> rows;
    // Without pageKey, pages go by offset. With it, rows come ordered by that column and each
    // later page asks for values after the last row's, which must be strings. A page shorter than
    // kSelectPage ends the loop, so a full final page costs one more, empty request.
    for (std::size_t page = 0;; ++page) {
        std::string path = base;
        if (pageKey.empty()) {
            path += "&offset=" + std::to_string(page * kSelectPage);
        } else {
            path += "&order=" + text::percentEncode(pageKey) + ".asc";
            if (page > 0) {
                const json::Value& last = rows.back()[pageKey];
                if (!last.isString()) return cloudError("The server's rows lack their " + pageKey + ".");
                path += "&" + text::percentEncode(pageKey) + "=gt." + text::percentEncode(last.asString());
            }
        }
        auto reply = exchangeJson("GET", path, nullptr, true);
        if (!reply) return reply.error();
        if (!reply->isArray()) return cloudError("The server's reply was not a list of rows.");
        for (const json::Value& row : reply->asArray()) rows.push_back(row);
        if (reply->asArray().size() < kSelectPage) return rows;
    }
}

Done BackendClient::upsert(const std::string& table, const std::vector<json::Value>& rows, const std::string& onConflict) {
    const std::string path = "/rest/v1/" + text::percentEncode(table) + "?on_conflict=" + text::percentEncode(onConflict);
    // Rows go in batches of kUpsertBatch with duplicates merged, and an empty list sends nothing.
    // The first failed batch stops the loop, and earlier batches stay written.
    for (std::size_t start = 0; start < rows.size(); start += kUpsertBatch) {
        const auto end = rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), start + kUpsertBatch));
        const json::Value batch = json::Array(rows.begin() + static_cast<std::ptrdiff_t>(start), end);
        auto reply = exchangeJson("POST", path, &batch, true, {{"Prefer", "resolution=merge-duplicates"}});
        if (!reply) return reply.error();
    }
    return done();
}

Done BackendClient::remove(const std::string& table, const std::vector<Filter>& filters) {
    const std::string filterQuery = query(filters);
    // With no filters, the DELETE goes to the bare table path with no query.
    const std::string path = "/rest/v1/" + text::percentEncode(table) + (filterQuery.empty() ? "" : "?" + filterQuery.substr(1));
    auto reply = exchange("DELETE", path, "", true);
    return reply ? done() : Done(reply.error());
}

Done BackendClient::upload(const std::string& path, const std::string& bytes) {
    // The path is appended unencoded under the receipts bucket.
    auto reply = exchange("POST", "/storage/v1/object/receipts/" + path, bytes, true,
                          {{"Content-Type", "application/octet-stream"}});
    return reply ? done() : Done(reply.error());
}

Outcome<std::string> BackendClient::download(const std::string& path) {
    auto reply = exchange("GET", "/storage/v1/object/receipts/" + path, "", true);
    if (!reply) return reply.error();
    return reply->body;
}

Outcome<std::vector<StoredObject>> BackendClient::list(const std::string& folder, int limit, int offset) {
    const json::Value body = json::Object{{"prefix", folder}, {"limit", limit}, {"offset", offset}};
    auto reply = exchangeJson("POST", "/storage/v1/object/list/receipts", &body, true);
    if (!reply) return reply.error();
    std::vector<StoredObject> objects;
    for (const json::Value& entry : reply->asArray())
        objects.push_back({std::string(entry["name"].asString()),
                           static_cast<std::int64_t>(entry["metadata"]["size"].asNumber())});
    return objects;
}

Done BackendClient::removeObjects(const std::vector<std::string>& paths) {
    json::Array prefixes(paths.begin(), paths.end());
    const json::Value body = json::Object{{"prefixes", json::Value(std::move(prefixes))}};
    auto reply = exchangeJson("DELETE", "/storage/v1/object/receipts", &body, true);
    return reply ? done() : Done(reply.error());
}

Outcome<json::Value> BackendClient::invoke(const std::string& name, const json::Value& body) {
    auto reply = exchangeJson("POST", "/functions/v1/" + text::percentEncode(name), &body, true);
    // A 2xx reply whose body holds an "error" string is turned into a failure with status 200.
    if (reply && (*reply)["error"].isString()) return CloudError{std::string((*reply)["error"].asString()), 200};
    return reply;
}

}  // namespace oxbel::cloud
