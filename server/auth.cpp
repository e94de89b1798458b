/*
 * Serves the account endpoints over one database: sign-in by mailed code or password, refresh,
 * recovery, user changes, logout and TOTP factors. Most handlers first validate the JSON body,
 * then run their SQL in one transaction through `replyFrom`, whose result becomes the HTTP reply.
 * `openSession` adds a session row and `tokensFor` issues a signed access token plus a random
 * refresh token stored only as its hash, returned with the user JSON from `userObject`.
 * `authenticate` turns a bearer header into a `Caller` only while its session row exists, and the
 * caller's user, session, method and aal drive the later handlers.
 */
#include "server/auth.hpp"

#include "server/crypto.hpp"
#include "server/qr_code.hpp"
#include "server/tokens.hpp"
#include "server/totp.hpp"

namespace oxbel::sync {

namespace {

using nlohmann::json;

// Compared in `checkPassword` against failures recorded in the last 15 minutes. Once 10 are on
// record, even the right password is refused.
constexpr int kMaxPasswordFailures = 10;

Reply badEmail() { return errorReply(400, "validation_failed", "Unable to validate email address: invalid format"); }
// Used both for a rejected code and for a code whose user row is gone, so the two look alike.
Reply rejectedCode() { return errorReply(403, "otp_expired", "Token has expired or is invalid"); }
Reply badCredentials() { return errorReply(400, "invalid_credentials", "Invalid login credentials"); }
Reply badRefreshToken() {
    return errorReply(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
}
Reply tooManyFailures() {
    return errorReply(429, "over_request_rate_limit", "Too many sign-in attempts for this address. Try again in 15 minutes.");
}
Reply notSignedIn() { return errorReply(401, "no_authorization", "Not signed in: this request needs a valid session"); }

// "email", "magiclink" and "signup" all verify a sign-in code and "recovery" a recovery code. Any
// other type gives none, which `verify` answers with a 400.
std::optional<CodePurpose> purposeOfType(std::string_view type) {
    if (type == "email" || type == "magiclink" || type == "signup") return CodePurpose::signIn;
    if (type == "recovery") return CodePurpose::recovery;
    return std::nullopt;
}

// This becomes the session's method: recovery codes open "recovery" sessions and every other code
// "code" sessions. `updateUser` treats "code" sessions differently.
std::string methodOf(CodePurpose purpose) { return purpose == CodePurpose::recovery ? "recovery" : "code"; }

// SQL fragment turning a factor row (alias `f`) into JSON, with timestamps formatted by `isoTime`.
// The sealed secret is left out, so listing factors never shows a seed.
const std::string kFactorJson =
    "json_build_object('id', f.id, 'friendly_name', f.friendly_name, 'factor_type', 'totp', 'status', f.status,"
    " 'created_at', " + isoTime("f.created_at") + ", 'updated_at', " + isoTime("f.updated_at") + ")";

}  // namespace

// Gives "" for a body that is not an object, a missing member or a non-string member. Callers
// cannot tell these apart from an empty string, so their checks test for emptiness.
std::string textMember(const json& body, const char* name) {
    if (!body.is_object()) return "";
    auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : "";
}

// One query builds the whole user, including a `factors` array ordered by creation ('[]' when
// there are none). It returns the JSON as text, which is parsed here. A missing user is a failure,
// not an empty object.
Result<json> userObject(Transaction& tx, const std::string& userId) {
    auto row = tx.run(
        "SELECT json_build_object('id', u.id, 'email', u.email, 'email_confirmed_at', " +
            isoTime("u.email_confirmed_at") + ", 'created_at', " + isoTime("u.created_at") + ", 'updated_at', " +
            isoTime("u.updated_at") + ", 'factors', (SELECT coalesce(json_agg(" + kFactorJson +
            " ORDER BY f.created_at), '[]') FROM oxbel_auth.factors f WHERE f.user_id = u.id))::text "
            "FROM oxbel_auth.users u WHERE u.id = $1",
        {text(userId)});
    if (!row) return Result<json>::failure(row.error());
    if (row->empty()) return Result<json>::failure("P0002 the user no longer exists");
    return json::parse(row->scalar());
}

// 32 random bytes, base64url-encoded, form the refresh token handed to the client. Only its
// SHA-256 hex is stored against the session. The access token is issued at `now` and expires at
// `now + kAccessTokenSeconds`, reported both as `expires_in` (relative) and `expires_at`
// (absolute). The claims take the email from the freshly read user object.
Result<json> Auth::tokensFor(Transaction& tx, const std::string& userId, const std::string& sessionId,
                             const std::string& aal) {
    std::string refreshToken = encodeBase64Url(randomBytes(32));
    auto stored = tx.run("INSERT INTO oxbel_auth.refresh_tokens (token_hash, session_id) VALUES ($1, $2)",
                         {text(sha256Hex(refreshToken)), text(sessionId)});
    if (!stored) return Result<json>::failure(stored.error());
    auto user = userObject(tx, userId);
    if (!user) return user;
    std::int64_t now = config_.now();
    Claims claims{userId, (*user)["email"].get<std::string>(), sessionId, aal, now, now + kAccessTokenSeconds};
    return json{{"access_token", signAccessToken(claims, config_.signingKey)},
                {"token_type", "bearer"},
                {"expires_in", kAccessTokenSeconds},
                {"expires_at", claims.expiresAt},
                {"refresh_token", refreshToken},
                {"user", *user}};
}

// The session id is a random UUID. The session row and its first refresh token are written in the
// caller's transaction.
Result<json> Auth::openSession(Transaction& tx, const std::string& userId, const std::string& method,
                               const std::string& aal) {
    std::string sessionId = randomUuid();
    auto opened = tx.run("INSERT INTO oxbel_auth.sessions (id, user_id, method, aal) VALUES ($1, $2, $3, $4)",
                         {text(sessionId), text(userId), text(method), text(aal)});
    if (!opened) return Result<json>::failure(opened.error());
    return tokensFor(tx, userId, sessionId, aal);
}

// Only a JSON boolean false in `create_user` turns account creation off. A missing member, or a
// value like "no", still creates. A known address is answered 200 at once. An unknown one gives
// 422 when creation is off, or is inserted. Any non-200 reply, including a database failure,
// returns before a code is mailed. A code is sent only after the transaction ends, and a failed
// send returns the reply from `codes_`.
Reply Auth::sendSignInCode(const json& body) {
    auto email = normalisedEmail(textMember(body, "email"));
    if (!email) return badEmail();
    bool create = !(body.contains("create_user") && body["create_user"] == false);
    auto known = replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        auto found = tx.run("SELECT 1 FROM oxbel_auth.users WHERE email = $1", {text(*email)});
        if (!found) return Result<Reply>::failure(found.error());
        if (!found->empty()) return emptyReply(200);
        if (!create) return errorReply(422, "otp_disabled", "Signups not allowed for otp");
        // A new user starts without a password and unconfirmed; an existing one is left alone.
        auto made = tx.run("INSERT INTO oxbel_auth.users (id, email) VALUES ($1, $2) ON CONFLICT (email) DO NOTHING",
                           {text(randomUuid()), text(*email)});
        if (!made) return Result<Reply>::failure(made.error());
        return emptyReply(200);
    });
    // 422 and database failures stop here, so no code is mailed for them.
    if (known.status != 200) return known;
    if (auto failed = codes_.send(*email, CodePurpose::signIn)) return *failed;
    return jsonReply(200, json::object());
}

// Only the "signup" type is accepted. `create_user` is false, so resending never creates an
// account.
Reply Auth::resend(const json& body) {
    auto email = normalisedEmail(textMember(body, "email"));
    if (!email) return badEmail();
    if (textMember(body, "type") != "signup") return errorReply(400, "validation_failed", "Unsupported resend type");
    // An address without an account gets the same answer, so the reply reveals nothing.
    Reply sent = sendSignInCode(json{{"email", *email}, {"create_user", false}});
    return sent.status == 422 ? jsonReply(200, json::object()) : sent;
}

// The code is consumed in the same transaction that confirms the address and opens the session. A
// consume error is a failure, and a rejected code gives 403. `coalesce` keeps the first
// confirmation time on later sign-ins.
Reply Auth::verify(const json& body) {
    auto email = normalisedEmail(textMember(body, "email"));
    if (!email) return badEmail();
    auto purpose = purposeOfType(textMember(body, "type"));
    if (!purpose) return errorReply(400, "validation_failed", "Verify requires a verification type");
    std::string code = textMember(body, "token");
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        auto accepted = codes_.consume(tx, *email, *purpose, code);
        if (!accepted) return Result<Reply>::failure(accepted.error());
        if (!accepted.value()) return rejectedCode();
        auto user = tx.run(
            "UPDATE oxbel_auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()), "
            "updated_at = now() WHERE email = $1 RETURNING id::text",
            {text(*email)});
        if (!user) return Result<Reply>::failure(user.error());
        if (user->empty()) return rejectedCode();
        // Every code sign-in starts at aal1, with the method taken from the purpose.
        auto session = openSession(tx, user->scalar(), methodOf(*purpose), "aal1");
        if (!session) return Result<Reply>::failure(session.error());
        return jsonReply(200, *session);
    });
}

// The recent failures for `email` are counted first. At 10 or more, the answer is tooManyFailures
// before any hash is compared. A match needs a stored hash and a non-empty password. Otherwise,
// failure rows older than 15 minutes are pruned for all addresses and one is added for this one.
// For example, with 9 recent failures a wrong password records the 10th, and the next attempt is
// refused outright. An address without a user also records failures.
Result<PasswordCheck> Auth::checkPassword(Transaction& tx, const std::string& email, std::string_view password,
                                          const std::optional<std::string>& storedHash) {
    auto failures = tx.run(
        "SELECT count(*) FROM oxbel_auth.sign_in_failures WHERE email = $1 AND failed_at > now() - interval '15 minutes'",
        {text(email)});
    if (!failures) return Result<PasswordCheck>::failure(failures.error());
    if (std::stoi(failures->scalar()) >= kMaxPasswordFailures) return PasswordCheck::tooManyFailures;
    if (storedHash && !password.empty() && passwordMatches(password, *storedHash)) return PasswordCheck::matches;
    for (auto [sql, params] : std::initializer_list<std::pair<const char*, std::vector<Param>>>{
             {"DELETE FROM oxbel_auth.sign_in_failures WHERE failed_at < now() - interval '15 minutes'", {}},
             {"INSERT INTO oxbel_auth.sign_in_failures (email) VALUES ($1)", {text(email)}}}) {
        if (auto r = tx.run(sql, params); !r) return Result<PasswordCheck>::failure(r.error());
    }
    return PasswordCheck::wrong;
}

// A malformed address, an empty password, an unknown address and a wrong password all get the same
// invalid_credentials reply. An unknown address reaches `checkPassword` with no hash, so it still
// counts toward the limit.
Reply Auth::passwordGrant(const json& body) {
    auto email = normalisedEmail(textMember(body, "email"));
    std::string password = textMember(body, "password");
    if (!email || password.empty()) return badCredentials();
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        auto user = tx.run("SELECT id::text, password_hash FROM oxbel_auth.users WHERE email = $1", {text(*email)});
        if (!user) return Result<Reply>::failure(user.error());
        auto checked = checkPassword(tx, *email, password, user->empty() ? std::nullopt : user->at(0, 1));
        if (!checked) return Result<Reply>::failure(checked.error());
        if (*checked == PasswordCheck::tooManyFailures) return tooManyFailures();
        if (*checked == PasswordCheck::wrong) return badCredentials();
        // The row exists here, since `matches` requires a stored hash.
        auto session = openSession(tx, *user->at(0, 0), "password", "aal1");
        if (!session) return Result<Reply>::failure(session.error());
        return jsonReply(200, *session);
    });
}

// The token is found by its hash and its row locked FOR UPDATE, so two refreshes with one token
// are serialised. A used token deletes the whole session. After that, its remaining tokens find no
// session in the join and its access tokens fail `authenticate`. Otherwise the token is marked
// used and this session's used tokens older than a day are dropped. A new pair is then issued for
// the same session, which keeps its aal and method.
Reply Auth::refreshGrant(const json& body) {
    std::string token = textMember(body, "refresh_token");
    if (token.empty()) return badRefreshToken();
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        auto found = tx.run(
            "SELECT r.used, s.id::text, s.user_id::text, s.aal FROM oxbel_auth.refresh_tokens r "
            "JOIN oxbel_auth.sessions s ON s.id = r.session_id WHERE r.token_hash = $1 FOR UPDATE",
            {text(sha256Hex(token))});
        if (!found) return Result<Reply>::failure(found.error());
        if (found->empty()) return badRefreshToken();
        std::string sessionId = *found->at(0, 1);
        // A PostgreSQL boolean read as text is "t" for true.
        if (*found->at(0, 0) == "t") {
            auto ended = tx.run("DELETE FROM oxbel_auth.sessions WHERE id = $1", {text(sessionId)});
            if (!ended) return Result<Reply>::failure(ended.error());
            return errorReply(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
        }
        // Used tokens are kept a day to catch replays, then dropped.
        for (auto [sql, params] : std::initializer_list<std::pair<const char*, std::vector<Param>>>{
                 {"UPDATE oxbel_auth.refresh_tokens SET used = true WHERE token_hash = $1", {text(sha256Hex(token))}},
                 {"DELETE FROM oxbel_auth.refresh_tokens WHERE session_id = $1 AND used "
                  "AND created_at < now() - interval '1 day'",
                  {text(sessionId)}}}) {
            if (auto r = tx.run(sql, params); !r) return Result<Reply>::failure(r.error());
        }
        auto session = tokensFor(tx, *found->at(0, 2), sessionId, *found->at(0, 3));
        if (!session) return Result<Reply>::failure(session.error());
        return jsonReply(200, *session);
    });
}

// Existence is checked in its own transaction. A database error becomes a failure reply, and a
// recovery code is mailed only to a known address.
Reply Auth::recover(const json& body) {
    auto email = normalisedEmail(textMember(body, "email"));
    if (!email) return badEmail();
    auto known = db_.transact<bool>([&](Transaction& tx) -> Result<bool> {
        auto found = tx.run("SELECT 1 FROM oxbel_auth.users WHERE email = $1", {text(*email)});
        if (!found) return Result<bool>::failure(found.error());
        return !found->empty();
    });
    if (!known) return databaseFailure(known.error());
    // The reply is the same whether or not the address has an account.
    if (known.value()) {
        if (auto failed = codes_.send(*email, CodePurpose::recovery)) return *failed;
    }
    return jsonReply(200, json::object());
}

// The header must start with exactly "Bearer " and have something after it, so "Bearer " alone is
// refused. The token is checked against the signing key at the current time. Then a session row
// must still match both its session and user ids. Deleting the session (logout, replay) therefore
// stops the token before it expires. The email and method come from the database, the aal from the
// token.
std::variant<Caller, Reply> Auth::authenticate(std::string_view authorization) {
    constexpr std::string_view kBearer = "Bearer ";
    if (authorization.size() <= kBearer.size() || authorization.substr(0, kBearer.size()) != kBearer) {
        return notSignedIn();
    }
    auto claims = readAccessToken(authorization.substr(kBearer.size()), config_.signingKey, config_.now());
    if (!claims) return errorReply(401, "bad_jwt", "Session expired or not valid: sign in again");
    auto session = db_.transact<Rows>([&](Transaction& tx) {
        return tx.run(
            "SELECT s.method, u.email FROM oxbel_auth.sessions s JOIN oxbel_auth.users u ON u.id = s.user_id "
            "WHERE s.id = $1 AND s.user_id = $2",
            {text(claims->sessionId), text(claims->userId)});
    });
    if (!session) return databaseFailure(session.error());
    if (session->empty()) return errorReply(401, "session_not_found", "Session not found");
    return Caller{claims->userId, *session->at(0, 1), claims->sessionId, *session->at(0, 0), claims->aal};
}

Reply Auth::user(const Caller& caller) {
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        auto user = userObject(tx, caller.userId);
        if (!user) return Result<Reply>::failure(user.error());
        return jsonReply(200, *user);
    });
}

// The password length is checked in bytes, 6 to 256. A `password` member that is not a string
// reads as "" and is refused as too short. The user row is locked while the password is replaced.
// A "code" session may not overwrite an existing password, while "password" and "recovery"
// sessions may. A body without `password` just returns the user.
Reply Auth::updateUser(const Caller& caller, const json& body) {
    if (!body.is_object()) return errorReply(400, "validation_failed", "The body must be a JSON object");
    if (body.contains("email")) return errorReply(422, "validation_failed", "Changing the email address is not supported");
    bool setsPassword = body.contains("password");
    std::string password = textMember(body, "password");
    if (setsPassword && (password.size() < 6 || password.size() > 256)) {
        return errorReply(422, "weak_password", "Password should be between 6 and 256 characters");
    }
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        if (setsPassword) {
            auto current = tx.run("SELECT password_hash IS NOT NULL FROM oxbel_auth.users WHERE id = $1 FOR UPDATE",
                                  {text(caller.userId)});
            if (!current) return Result<Reply>::failure(current.error());
            // "t" means a hash is already stored.
            bool hasPassword = current->scalar() == "t";
            if (hasPassword && caller.method == "code") {
                return errorReply(422, "email_exists", "User already registered");
            }
            auto set = tx.run("UPDATE oxbel_auth.users SET password_hash = $2, updated_at = now() WHERE id = $1",
                              {text(caller.userId), text(hashPassword(password))});
            if (!set) return Result<Reply>::failure(set.error());
            // The password is now known to this session; it may change it again.
            auto promoted = tx.run("UPDATE oxbel_auth.sessions SET method = 'password' WHERE id = $1",
                                   {text(caller.sessionId)});
            if (!promoted) return Result<Reply>::failure(promoted.error());
        }
        auto user = userObject(tx, caller.userId);
        if (!user) return Result<Reply>::failure(user.error());
        return jsonReply(200, *user);
    });
}

// "global" ends every session of the user and "local" only the caller's. Tokens of ended sessions
// then fail in `authenticate` and `refreshGrant`.
Reply Auth::logout(const Caller& caller, std::string_view scope) {
    if (scope != "global" && scope != "local") return errorReply(400, "validation_failed", "Unknown logout scope");
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        auto ended = scope == "global"
                         ? tx.run("DELETE FROM oxbel_auth.sessions WHERE user_id = $1", {text(caller.userId)})
                         : tx.run("DELETE FROM oxbel_auth.sessions WHERE id = $1", {text(caller.sessionId)});
        if (!ended) return Result<Reply>::failure(ended.error());
        return emptyReply(204);
    });
}

Result<PasswordCheck> Auth::passwordIs(const Caller& caller, std::string_view password) {
    return db_.transact<PasswordCheck>([&](Transaction& tx) -> Result<PasswordCheck> {
        auto stored = tx.run("SELECT password_hash FROM oxbel_auth.users WHERE id = $1", {text(caller.userId)});
        if (!stored) return Result<PasswordCheck>::failure(stored.error());
        // The failure count uses the caller's email, so this check shares the sign-in limit.
        return checkPassword(tx, caller.email, password, stored->empty() ? std::nullopt : stored->at(0, 0));
    });
}

Reply Auth::factors(const Caller& caller) {
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        auto user = userObject(tx, caller.userId);
        if (!user) return Result<Reply>::failure(user.error());
        // Includes unverified factors, since `userObject` does not filter by status.
        return jsonReply(200, (*user)["factors"]);
    });
}

// Only "totp" is accepted. The issuer defaults to the configured one, and both names are capped at
// 200 bytes. The 20-byte seed is sealed with the factor key before it is stored, and any
// unconfirmed factor of this user is deleted first. The reply carries the seed in base32, its
// otpauth URI and a QR code of that URI as an SVG data URL.
Reply Auth::enrolFactor(const Caller& caller, const json& body) {
    if (textMember(body, "factor_type") != "totp") {
        return errorReply(422, "mfa_factor_type_unsupported", "Only authenticator app (TOTP) factors are supported");
    }
    std::string friendlyName = textMember(body, "friendly_name");
    std::string issuer = textMember(body, "issuer");
    if (issuer.empty()) issuer = config_.issuer;
    if (friendlyName.size() > 200 || issuer.size() > 200) {
        return errorReply(422, "validation_failed", "The factor's name is too long");
    }
    std::string secret = randomBytes(20);
    std::string id = randomUuid();
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        // An enrolment never confirmed is replaced by the new one.
        auto cleared = tx.run("DELETE FROM oxbel_auth.factors WHERE user_id = $1 AND status = 'unverified'",
                              {text(caller.userId)});
        if (!cleared) return Result<Reply>::failure(cleared.error());
        auto added = tx.run(
            "INSERT INTO oxbel_auth.factors (id, user_id, friendly_name, secret, status) VALUES ($1, $2, $3, $4, 'unverified')",
            {text(id), text(caller.userId), text(friendlyName), text(sealSecret(config_.factorKey, secret))});
        if (!added) return Result<Reply>::failure(added.error());
        std::string uri = totpUri(issuer, caller.email, encodeBase32(secret));
        return jsonReply(200, {{"id", id},
                               {"type", "totp"},
                               {"friendly_name", friendlyName},
                               {"status", "unverified"},
                               {"totp", {{"qr_code", qrCodeSvgDataUrl(uri)}, {"secret", encodeBase32(secret)}, {"uri", uri}}}});
    });
}

// Expired challenges are pruned first. The INSERT ... SELECT adds a row only when the factor
// belongs to the caller. Otherwise it returns nothing and the reply is 404. The challenge lasts 5
// minutes, and its expiry is sent as Unix seconds.
Reply Auth::challengeFactor(const Caller& caller, const std::string& factorId) {
    std::string id = randomUuid();
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        if (auto pruned = tx.run("DELETE FROM oxbel_auth.challenges WHERE expires_at < now()"); !pruned) {
            return Result<Reply>::failure(pruned.error());
        }
        auto made = tx.run(
            "INSERT INTO oxbel_auth.challenges (id, factor_id, expires_at) SELECT $1, f.id, now() + interval '5 minutes' "
            "FROM oxbel_auth.factors f WHERE f.id::text = $2 AND f.user_id = $3 "
            "RETURNING extract(epoch FROM expires_at)::bigint",
            {text(id), text(factorId), text(caller.userId)});
        if (!made) return Result<Reply>::failure(made.error());
        if (made->empty()) return errorReply(404, "mfa_factor_not_found", "Factor not found");
        return jsonReply(200, {{"id", id}, {"expires_at", std::stoll(made->scalar())}});
    });
}

// The challenge must be unexpired and tied to this factor and caller, and its factor row is
// locked. The factor's last accepted step goes to `matchingTotpStep`, and the matched step is
// stored back. On success the factor is marked verified, the challenge is deleted and the session
// is raised to aal2. A new token pair is then issued in the same session.
Reply Auth::verifyFactor(const Caller& caller, const std::string& factorId, const json& body) {
    std::string challengeId = textMember(body, "challenge_id");
    std::string code = textMember(body, "code");
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        auto found = tx.run(
            "SELECT f.secret, f.last_step FROM oxbel_auth.challenges c JOIN oxbel_auth.factors f ON f.id = c.factor_id "
            "WHERE c.id::text = $1 AND f.id::text = $2 AND f.user_id = $3 AND c.expires_at > now() FOR UPDATE",
            {text(challengeId), text(factorId), text(caller.userId)});
        if (!found) return Result<Reply>::failure(found.error());
        if (found->empty()) return errorReply(422, "mfa_challenge_expired", "Challenge expired");
        auto secret = openSecret(config_.factorKey, *found->at(0, 0));
        auto step = matchingTotpStep(secret.value_or(""), code, config_.now(), std::stoll(*found->at(0, 1)));
        if (!step) return errorReply(422, "mfa_verification_failed", "Invalid TOTP code entered");
        for (auto [sql, params] : std::initializer_list<std::pair<const char*, std::vector<Param>>>{
                 {"UPDATE oxbel_auth.factors SET status = 'verified', last_step = $2, updated_at = now() WHERE id::text = $1",
                  {text(factorId), text(std::to_string(*step))}},
                 {"DELETE FROM oxbel_auth.challenges WHERE id::text = $1", {text(challengeId)}},
                 {"UPDATE oxbel_auth.sessions SET aal = 'aal2' WHERE id = $1", {text(caller.sessionId)}}}) {
            if (auto r = tx.run(sql, params); !r) return Result<Reply>::failure(r.error());
        }
        auto session = tokensFor(tx, caller.userId, caller.sessionId, "aal2");
        if (!session) return Result<Reply>::failure(session.error());
        return jsonReply(200, *session);
    });
}

// Only the caller's own factor can be deleted. No returned row means 404, and the session's aal is
// left as it is.
Reply Auth::removeFactor(const Caller& caller, const std::string& factorId) {
    return replyFrom(db_, [&](Transaction& tx) -> Result<Reply> {
        auto removed = tx.run("DELETE FROM oxbel_auth.factors WHERE id::text = $1 AND user_id = $2 RETURNING id::text",
                              {text(factorId), text(caller.userId)});
        if (!removed) return Result<Reply>::failure(removed.error());
        if (removed->empty()) return errorReply(404, "mfa_factor_not_found", "Factor not found");
        return jsonReply(200, {{"id", removed->scalar()}});
    });
}

}  // namespace oxbel::sync
