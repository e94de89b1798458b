#pragma once
// Accounts and sessions: sign-in by mailed code or password, refresh, the user, recovery,
// sign-out and authenticator factors.
//
// Invariants:
// - Passwords are stored only as salted PBKDF2 hashes; refresh tokens only as SHA-256 hashes;
//   authenticator seeds only sealed under the factor key.
// - At most 10 failed password checks per address in 15 minutes; then sign-in and the deletion
//   gate refuse that address until the window passes.
// - A session remembers how it was opened (`password`, `code` or `recovery`); refreshing keeps
//   it. A session opened by a sign-in code may set a password only while the user has none, so a
//   sign-up flow with an address that already has an account never replaces its password.
// - Every refresh token works once; presenting a used one ends its whole session (it was stolen
//   or replayed).
// - An access token is honoured only while its session exists: logging out ends it at once.
// - The server's own clock is `now` in the config, so tests can move it.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "server/codes.hpp"
#include "server/database.hpp"
#include "server/reply.hpp"

namespace oxbel::sync {

enum class PasswordCheck { matches, wrong, tooManyFailures };

struct Caller {
    std::string userId;
    std::string email;
    std::string sessionId;
    std::string method;
    std::string aal;
};

struct AuthConfig {
    std::string signingKey;
    std::string factorKey;  // 32 bytes sealing authenticator seeds at rest
    std::string issuer = "Oxbel";
    std::function<std::int64_t()> now;  // Unix seconds
};

class Auth {
public:
    Auth(Database& db, Codes& codes, AuthConfig config) : db_(db), codes_(codes), config_(std::move(config)) {}

    Reply sendSignInCode(const nlohmann::json& body);
    Reply resend(const nlohmann::json& body);
    Reply verify(const nlohmann::json& body);
    Reply passwordGrant(const nlohmann::json& body);
    Reply refreshGrant(const nlohmann::json& body);
    Reply recover(const nlohmann::json& body);

    // The caller behind an `Authorization` header, or the 401 reply.
    std::variant<Caller, Reply> authenticate(std::string_view authorization);

    Reply user(const Caller& caller);
    Reply updateUser(const Caller& caller, const nlohmann::json& body);
    Reply logout(const Caller& caller, std::string_view scope);

    Reply factors(const Caller& caller);
    Reply enrolFactor(const Caller& caller, const nlohmann::json& body);
    Reply challengeFactor(const Caller& caller, const std::string& factorId);
    Reply verifyFactor(const Caller& caller, const std::string& factorId, const nlohmann::json& body);
    Reply removeFactor(const Caller& caller, const std::string& factorId);

    // Whether `password` is the caller's password (the deletion gate's check); failures count
    // towards the address's limit as a failed sign-in does.
    Result<PasswordCheck> passwordIs(const Caller& caller, std::string_view password);

private:
    Result<PasswordCheck> checkPassword(Transaction& tx, const std::string& email, std::string_view password,
                                        const std::optional<std::string>& storedHash);
    Result<nlohmann::json> openSession(Transaction& tx, const std::string& userId, const std::string& method,
                                       const std::string& aal);
    Result<nlohmann::json> tokensFor(Transaction& tx, const std::string& userId, const std::string& sessionId,
                                     const std::string& aal);

    Database& db_;
    Codes& codes_;
    AuthConfig config_;
};

// The user object of replies, as JSON built by the database.
Result<nlohmann::json> userObject(Transaction& tx, const std::string& userId);

// A member of a JSON body as text, or "" when absent or not text.
std::string textMember(const nlohmann::json& body, const char* name);

}  // namespace oxbel::sync
