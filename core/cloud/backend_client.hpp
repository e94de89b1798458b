#pragma once
// The account server's client: sign-in and its session, the REST tables, the receipts bucket and
// the server functions, each one HTTP exchange (or a run of them) through ports::HttpClient.
//
// Invariants:
// - With no server address configured, nothing is ever sent: every call fails "No sync server is
//   set up." without touching the HTTP port.
// - Every request carries the public key as `apikey`; a signed-in request also carries the
//   access token, renewed by its refresh token a minute before it expires.
// - A reply outside 2xx is a failure holding the server's message and the HTTP status; a request
//   that got no answer is a failure with no status.
// - A select reads page after page (1000 rows each) until a short page, so no read is cut off at
//   the server's cap; an upsert sends at most 500 rows a request. Given a page key (a unique
//   column among those selected), each page asks for the rows after the last one's key, in that
//   key's order, so the server reads every row once however many there are; without one, pages
//   go by offset (tables that hold a row or two).
// - The session is kept in the secret store (never in a file) and announced to every listener
//   whenever it begins, is renewed to another user, or ends.
// - Calls block: they run on a worker thread, one at a time (the client holds no lock).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cloud/cloud_error.hpp"
#include "core/json/value.hpp"
#include "core/ports/clock.hpp"
#include "core/ports/http_client.hpp"
#include "core/ports/secret_store.hpp"

namespace oxbel::cloud {

inline constexpr const char* kSessionSecretName = "oxbel_session";
inline constexpr std::size_t kSelectPage = 1000;
inline constexpr std::size_t kUpsertBatch = 500;

struct BackendConfig {
    std::string url;      // the server's base address; empty when none is set up
    std::string anonKey;  // the server's public key
    bool configured() const { return !url.empty(); }
};

struct User {
    std::string id;
    std::string email;
    std::string emailConfirmedAt;  // empty until the address is verified
};

struct Session {
    std::string accessToken;
    std::string refreshToken;
    std::int64_t expiresAt = 0;  // Unix seconds
    User user;
};

struct Filter {
    std::string column;
    std::string equals;
};

struct StoredObject {
    std::string name;
    std::int64_t size = 0;
};

class BackendClient {
public:
    using Listener = std::function<void(const std::optional<User>&)>;

    BackendClient(BackendConfig config, ports::HttpClient& http, ports::Clock& clock, ports::SecretStore& secrets);

    const BackendConfig& config() const { return config_; }
    // The user of the session kept on this device, read from the secret store at first use.
    std::optional<User> storedUser();
    void onSessionChange(Listener listener) { listeners_.push_back(std::move(listener)); }

    // Authentication.
    Done requestCode(const std::string& email, bool createUser);
    Done resendSignUpCode(const std::string& email);
    Done verifyCode(const std::string& type, const std::string& email, const std::string& code);
    Done signInWithPassword(const std::string& email, const std::string& password);
    Done refreshSession();
    Outcome<User> currentUser();
    Done updatePassword(const std::string& password);
    Done requestPasswordReset(const std::string& email);
    // "global" ends every session of the user, "local" this one; the device forgets it either way.
    Done signOut(const std::string& scope);
    Outcome<json::Value> listFactors();
    Outcome<json::Value> enrolTotp();
    Done verifyFactor(const std::string& factorId, const std::string& code);
    Done removeFactor(const std::string& factorId);

    // Tables.
    Outcome<std::vector<json::Value>> select(const std::string& table, const std::string& columns,
                                             const std::vector<Filter>& filters = {}, const std::string& pageKey = "");
    Done upsert(const std::string& table, const std::vector<json::Value>& rows, const std::string& onConflict);
    Done remove(const std::string& table, const std::vector<Filter>& filters);

    // The receipts bucket.
    Done upload(const std::string& path, const std::string& bytes);
    Outcome<std::string> download(const std::string& path);
    Outcome<std::vector<StoredObject>> list(const std::string& folder, int limit, int offset);
    Done removeObjects(const std::vector<std::string>& paths);

    // Server functions; a 2xx reply with an `error` member is a failure too.
    Outcome<json::Value> invoke(const std::string& name, const json::Value& body);

private:
    Outcome<ports::HttpResponse> exchange(std::string method, const std::string& path, std::string body,
                                          bool signedIn, std::vector<ports::HttpHeader> extra = {});
    Outcome<json::Value> exchangeJson(std::string method, const std::string& path, const json::Value* body,
                                      bool signedIn, std::vector<ports::HttpHeader> extra = {});
    Done adoptSession(const json::Value& reply);
    Done ensureFreshToken();
    void setSession(std::optional<Session> session);
    std::optional<Session>& session();

    BackendConfig config_;
    ports::HttpClient& http_;
    ports::Clock& clock_;
    ports::SecretStore& secrets_;
    bool sessionRead_ = false;
    std::optional<Session> session_;
    std::vector<Listener> listeners_;
};

// The failure an answered request stands for: the first of its body's `message`,
// `error_description`, `error`, `msg`, and the HTTP status.
CloudError errorFromReply(const ports::HttpResponse& response);

}  // namespace oxbel::cloud
