// Sign-in flows against the real server: mailed codes, passwords, refresh, sign-out, recovery and
// authenticator factors.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <functional>

#include "server/crypto.hpp"
#include "server/database.hpp"
#include "server/totp.hpp"
#include "tests/server/support/sync_stack.hpp"

namespace oxbel::sync::testing {
namespace {

using nlohmann::json;

// All tests share one running server stack; latestCode and mailCount read the mail that stack has
// sent to an address.
SyncStack& stack() { return SyncStack::shared(); }

// Posts without a bearer token, so only the code proves the caller. The type picks which kind of
// code is checked ("email", "magiclink", "signup" or "recovery" here), and on success the reply is
// a session.
Response verify(const std::string& type, const std::string& email, const std::string& code) {
    return SyncClient().post("/auth/v1/verify", {{"type", type}, {"email", email}, {"token", code}});
}

// Anonymous password grant. The tests below expect 200 with a session, 400 for bad credentials and
// 429 once the address is locked.
Response signIn(const std::string& email, const std::string& password) {
    return SyncClient().post("/auth/v1/token?grant_type=password", {{"email", email}, {"password", password}});
}

// Takes the middle of the three dot-separated parts, decodes it from base64url and parses it as
// JSON. For "h.p.s", first is 1 and last is 3, so substr(2, 1) yields "p". If decoding fails, "{}"
// is parsed, so every claim then reads as null.
json claimsOf(const std::string& token) {
    auto first = token.find('.');
    auto last = token.rfind('.');
    return json::parse(decodeBase64Url(token.substr(first + 1, last - first - 1)).value_or("{}"));
}

// Changes only the first digit, wrapping '9' to '0': "12345678" becomes "22345678" and "90000000"
// becomes "00000000". The length and the other digits stay the same, so the result differs from
// the real code in value only. The code must not be empty.
std::string otherCode(const std::string& code) {
    std::string other = code;
    other[0] = other[0] == '9' ? '0' : static_cast<char>(other[0] + 1);
    return other;
}

TEST(Auth, CodeSignUpCreatesAnUnconfirmedUserThatTheCodeConfirms) {
    std::string email = uniqueEmail("signup");
    // The address is sent with spaces around it but looked up and verified bare, so this passes
    // only if the server trims it.
    ASSERT_EQ(SyncClient().post("/auth/v1/otp", {{"email", "  " + email + " "}}).status, 200);
    auto code = stack().latestCode(email);
    ASSERT_TRUE(code);
    // Mailed codes are eight characters long.
    EXPECT_EQ(code->size(), 8u);
    Response session = verify("email", email, *code);
    ASSERT_EQ(session.status, 200) << session.body;
    json s = session.json();
    EXPECT_EQ(s["token_type"], "bearer");
    EXPECT_EQ(s["user"]["email"], email);
    // Verifying the code is what confirms the address: the session's user carries a confirmation
    // time as a string.
    EXPECT_TRUE(s["user"]["email_confirmed_at"].is_string());
    EXPECT_GT(s["expires_at"].get<long long>(), 0);
    // The access token from verify works on the user endpoint and names the same user id as the
    // session.
    Response user = SyncClient(s["access_token"]).get("/auth/v1/user");
    ASSERT_EQ(user.status, 200);
    EXPECT_EQ(user.json()["id"], s["user"]["id"]);
}

TEST(Auth, EachSignInCodeTypeAcceptsTheMailedCode) {
    // Each of the three types accepts a code requested from the same otp endpoint. Every type gets
    // a fresh address, so no two codes for one address are in play.
    for (const char* type : {"email", "magiclink", "signup"}) {
        SCOPED_TRACE(type);
        std::string email = uniqueEmail(type);
        ASSERT_EQ(SyncClient().post("/auth/v1/otp", {{"email", email}}).status, 200);
        // value_or("") turns a missing mail into an empty code, which fails the status check
        // rather than dereferencing an empty optional.
        EXPECT_EQ(verify(type, email, stack().latestCode(email).value_or("")).status, 200);
    }
}

TEST(Auth, VerifyRefusesCodesThatAreWrongUsedReplacedOrForAnotherPurpose) {
    // Each row prepares a fresh address and returns the type and code to try. Every row must end
    // in the same 403 and message, so the reply never tells the cases apart.
    struct Row {
        const char* name;
        std::function<std::pair<std::string, std::string>(const std::string& email)> attempt;  // type, code
    };
    std::vector<Row> rows = {
        {"a wrong code", [](const std::string& email) {
             SyncClient().post("/auth/v1/otp", {{"email", email}});
             // Same length with one digit changed, so only the code's value is wrong.
             return std::pair{std::string("email"), otherCode(*stack().latestCode(email))};
         }},
        {"a used code", [](const std::string& email) {
             SyncClient().post("/auth/v1/otp", {{"email", email}});
             std::string code = *stack().latestCode(email);
             // The first use succeeds. The same code is then offered a second time.
             EXPECT_EQ(verify("email", email, code).status, 200);
             return std::pair{std::string("email"), code};
         }},
        {"a code replaced by a newer one", [](const std::string& email) {
             SyncClient().post("/auth/v1/otp", {{"email", email}});
             std::string first = *stack().latestCode(email);
             SyncClient().post("/auth/v1/otp", {{"email", email}});
             // If the two codes happened to match, the row would test nothing, so that case is
             // reported instead of passing quietly.
             if (*stack().latestCode(email) == first) ADD_FAILURE() << "two codes in a row were equal";
             return std::pair{std::string("email"), first};
         }},
        {"a sign-in code as a recovery code", [](const std::string& email) {
             SyncClient().post("/auth/v1/otp", {{"email", email}});
             // A code requested through otp, offered under the "recovery" type.
             return std::pair{std::string("recovery"), *stack().latestCode(email)};
         }},
        {"the right code after five wrong tries", [](const std::string& email) {
             SyncClient().post("/auth/v1/otp", {{"email", email}});
             std::string code = *stack().latestCode(email);
             // Each of the five wrong tries gets 403. After them, even the correct code is
             // refused.
             for (int i = 0; i < 5; ++i) EXPECT_EQ(verify("email", email, otherCode(code)).status, 403);
             return std::pair{std::string("email"), code};
         }},
        {"a code for another address", [](const std::string& email) {
             std::string other = uniqueEmail("other");
             SyncClient().post("/auth/v1/otp", {{"email", email}});
             SyncClient().post("/auth/v1/otp", {{"email", other}});
             // Both addresses hold a live code. The other address's code is offered for this one.
             return std::pair{std::string("email"), *stack().latestCode(other)};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string email = uniqueEmail("refused");
        // attempt sends its own requests first. Only then is the returned type and code verified
        // against this row's address.
        auto [type, code] = row.attempt(email);
        Response refused = verify(type, email, code);
        EXPECT_EQ(refused.status, 403) << refused.body;
        // All six cases get this exact message.
        EXPECT_EQ(refused.json()["message"], "Token has expired or is invalid");
    }
}

TEST(Auth, PasswordGrantAcceptsOnlyTheRightPassword) {
    Account a = createAccount("password");
    Response ok = signIn(a.email, a.password);
    ASSERT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(ok.json()["user"]["id"], a.userId);
    // A leading space and an upper-case first letter still sign in. For an address beginning "p",
    // the grant gets " P..." and returns 200.
    EXPECT_EQ(signIn(" " + std::string(1, static_cast<char>(std::toupper(a.email[0]))) + a.email.substr(1), a.password).status, 200);
    struct Row {
        const char* name;
        std::string email;
        std::string password;
    };
    // A wrong password, an empty password and an unknown address all give 400 with one message.
    // The reply does not show whether the address has an account.
    for (const Row& row : {Row{"wrong password", a.email, "Derived-secret-2"}, Row{"empty password", a.email, ""},
                           Row{"unknown address", uniqueEmail("nobody"), a.password}}) {
        SCOPED_TRACE(row.name);
        Response refused = signIn(row.email, row.password);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.json()["message"], "Invalid login credentials");
    }
}

TEST(Auth, RefreshRotatesTheTokenAndAReplayEndsTheSession) {
    Account a = createAccount("refresh");
    SyncClient anon;
    // A first refresh with the account's token returns a different refresh token and an access
    // token that works.
    Response first = anon.post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", a.refreshToken}});
    ASSERT_EQ(first.status, 200) << first.body;
    std::string next = first.json()["refresh_token"];
    EXPECT_NE(next, a.refreshToken);
    EXPECT_EQ(SyncClient(first.json()["access_token"]).get("/auth/v1/user").status, 200);

    // Offering the already-spent token again is refused with 400.
    Response replay = anon.post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", a.refreshToken}});
    EXPECT_EQ(replay.status, 400);
    // The replay ends the session: the newer token and the session's access token stop working too.
    EXPECT_EQ(anon.post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", next}}).status, 400);
    EXPECT_EQ(SyncClient(first.json()["access_token"]).get("/auth/v1/user").status, 401);
    // A token the server never issued is also refused with 400.
    EXPECT_EQ(anon.post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", "made-up"}}).status, 400);
}

TEST(Auth, LogoutEndsThisSessionOrEverySession) {
    Account a = createAccount("logout");
    // Each call signs in again, opening a separate session with its own access and refresh tokens.
    auto session = [&] { return signIn(a.email, a.password).json(); };
    json one = session(), two = session();
    // scope=local ends only the calling session. Its access token gets 401 and its refresh token
    // 400, while session two still works.
    ASSERT_EQ(SyncClient(one["access_token"]).post("/auth/v1/logout?scope=local", json::object()).status, 204);
    EXPECT_EQ(SyncClient(one["access_token"]).get("/auth/v1/user").status, 401);
    EXPECT_EQ(SyncClient().post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", one["refresh_token"]}}).status, 400);
    EXPECT_EQ(SyncClient(two["access_token"]).get("/auth/v1/user").status, 200);

    json three = session();
    // scope=global, sent from session three, ends session two as well as three.
    ASSERT_EQ(SyncClient(three["access_token"]).post("/auth/v1/logout?scope=global", json::object()).status, 204);
    for (const json& s : {two, three}) {
        EXPECT_EQ(SyncClient(s["access_token"]).get("/auth/v1/user").status, 401);
        EXPECT_EQ(SyncClient().post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", s["refresh_token"]}}).status, 400);
    }
    // Signing out everywhere does not lock the account: the password still opens a new session.
    EXPECT_EQ(signIn(a.email, a.password).status, 200);
}

TEST(Auth, RecoveryCodeLetsTheUserSetANewPassword) {
    Account a = createAccount("recover");
    // Comparing the counts before and after shows one mail per recover request.
    int before = stack().mailCount(a.email);
    ASSERT_EQ(SyncClient().post("/auth/v1/recover", {{"email", a.email}}).status, 200);
    EXPECT_EQ(stack().mailCount(a.email), before + 1);
    // The recovery code opens a session whose token may PUT a new password. Afterwards the old
    // password gets 400 and the new one 200.
    Response session = verify("recovery", a.email, stack().latestCode(a.email).value_or(""));
    ASSERT_EQ(session.status, 200) << session.body;
    ASSERT_EQ(SyncClient(session.json()["access_token"]).put("/auth/v1/user", {{"password", "New-secret-22"}}).status, 200);
    EXPECT_EQ(signIn(a.email, a.password).status, 400);
    EXPECT_EQ(signIn(a.email, "New-secret-22").status, 200);

    // An address without an account gets the same reply and no mail.
    std::string nobody = uniqueEmail("nobody");
    // An unknown address gets the same 200 but no mail, so the reply does not show whether an
    // account exists.
    EXPECT_EQ(SyncClient().post("/auth/v1/recover", {{"email", nobody}}).status, 200);
    EXPECT_EQ(stack().mailCount(nobody), 0);
}

// Creating an account with an address that already has one used to let the sign-up code's
// session overwrite the existing password, locking the owner out of their account.
TEST(Auth, SignUpCodeForAnExistingAccountCannotReplaceItsPassword) {
    Account a = createAccount("existing");
    // The address already has a password account, yet a mailed sign-in code still opens a 200
    // session for it.
    ASSERT_EQ(SyncClient().post("/auth/v1/otp", {{"email", a.email}}).status, 200);
    Response session = verify("email", a.email, stack().latestCode(a.email).value_or(""));
    ASSERT_EQ(session.status, 200);
    // That code-opened session is refused with 422 when it tries to set a password. The old
    // password keeps working and the attempted one never does.
    Response refused = SyncClient(session.json()["access_token"]).put("/auth/v1/user", {{"password", "Intruder-9!"}});
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.json()["message"], "User already registered");
    EXPECT_EQ(signIn(a.email, a.password).status, 200);
    EXPECT_EQ(signIn(a.email, "Intruder-9!").status, 400);

    // A session opened by the password may change it.
    SyncClient owner(signIn(a.email, a.password).json()["access_token"]);
    // A session opened by the password grant may change the password.
    EXPECT_EQ(owner.put("/auth/v1/user", {{"password", "Changed-secret-3"}}).status, 200);
    EXPECT_EQ(signIn(a.email, "Changed-secret-3").status, 200);
}

TEST(Auth, RepeatedWrongPasswordsLockOnlyThatAddressForAWhile) {
    Account a = createAccount("guessed");
    Account b = createAccount("untouched");
    // Ten wrong passwords each get 400. ASSERT stops the test if the lock comes in sooner.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(signIn(a.email, "Guess-" + std::to_string(i)).status, 400);
    // After ten failures, even the right password gets 429 with the wait message.
    Response locked = signIn(a.email, a.password);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.json()["message"], "Too many sign-in attempts for this address. Try again in 15 minutes.");
    // The lock applies only to that address: account b still signs in.
    EXPECT_EQ(signIn(b.email, b.password).status, 200);
    // The deletion gate's password check counts and honours the same limit.
    Response gate = a.client().post("/functions/v1/delete-account",
                                     {{"action", "request"}, {"email", a.email}, {"authSecret", a.password}});
    EXPECT_EQ(gate.status, 429);
}

TEST(Auth, RequestsWithoutTheAnonKeyOrAValidTokenAreRefused) {
    Account a = createAccount("keys");
    // A bare httplib client sends exactly the listed headers. The first request has no apikey and
    // the second a wrong one. Both get 401 despite a valid bearer token.
    httplib::Client raw("127.0.0.1", stack().port());
    auto noKey = raw.Get("/auth/v1/user", {{"Authorization", "Bearer " + a.accessToken}});
    // Checks that a reply arrived before its status is read.
    ASSERT_TRUE(noKey);
    EXPECT_EQ(noKey->status, 401);
    auto wrongKey = raw.Get("/auth/v1/user", {{"apikey", "not-the-key"}, {"Authorization", "Bearer " + a.accessToken}});
    EXPECT_EQ(wrongKey->status, 401);

    // The third-to-last character lies in the token's last dot-separated part. Setting it to 'A',
    // or to 'B' if it already is 'A', always changes it.
    std::string forged = a.accessToken;
    forged[forged.size() - 3] = forged[forged.size() - 3] == 'A' ? 'B' : 'A';
    // An empty token, a tampered one and three-part nonsense each get 401 from both the auth user
    // endpoint and the rest records endpoint.
    for (const std::string& token : {std::string(), forged, std::string("abc.def.ghi")}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(SyncClient(token).get("/auth/v1/user").status, 401);
        EXPECT_EQ(SyncClient(token).get("/rest/v1/records").status, 401);
    }
}

TEST(Auth, AuthenticatorFactorEnrolsVerifiesAndRefusesReplays) {
    Account a = createAccount("totp");
    SyncClient c = a.client();
    Response enrolled = c.post("/auth/v1/factors", {{"factor_type", "totp"}, {"friendly_name", "Phone"}});
    ASSERT_EQ(enrolled.status, 200) << enrolled.body;
    json factor = enrolled.json();
    // rfind(prefix, 0) returns 0 only when the string starts with the prefix, so qr_code must be
    // an SVG data URI.
    EXPECT_EQ(factor["totp"]["qr_code"].get<std::string>().rfind("data:image/svg+xml", 0), 0u);
    // The enrolment URI contains the secret text.
    EXPECT_NE(factor["totp"]["uri"].get<std::string>().find(factor["totp"]["secret"].get<std::string>()), std::string::npos);
    std::string id = factor["id"];
    // The decoded seed lets the test compute codes the same way the server does.
    auto secret = decodeBase32(factor["totp"]["secret"].get<std::string>());
    ASSERT_TRUE(secret);

    // Unix seconds divided by kTotpStepSeconds give the current step number. The code for five
    // steps ahead belongs to another window and is refused with 422.
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string code = totpCode(*secret, now / kTotpStepSeconds);
    std::string wrong = totpCode(*secret, now / kTotpStepSeconds + 5);
    // Opens a challenge. Its id goes with the code to the verify endpoint.
    json challenge = c.post("/auth/v1/factors/" + id + "/challenge", json::object()).json();
    Response refused = c.post("/auth/v1/factors/" + id + "/verify", {{"challenge_id", challenge["id"]}, {"code", wrong}});
    EXPECT_EQ(refused.status, 422);
    Response verified = c.post("/auth/v1/factors/" + id + "/verify", {{"challenge_id", challenge["id"]}, {"code", code}});
    ASSERT_EQ(verified.status, 200) << verified.body;
    // After the factor is verified, the new access token's payload carries aal "aal2".
    json claims = claimsOf(verified.json()["access_token"]);
    EXPECT_EQ(claims["aal"], "aal2");

    // The seed is kept sealed, never as the text the app showed.
    auto db = Database::open(stack().databaseUrl(), 1);
    ASSERT_TRUE(db);
    auto stored = (*db)->transact<Rows>([&](Transaction& tx) {
        // Reads the stored secret column for this factor straight from the database.
        return tx.run("SELECT secret FROM oxbel_auth.factors WHERE id = $1::uuid", {text(id)});
    });
    ASSERT_TRUE(stored && !stored->empty());
    // The stored value contains no trace of the base32 text, and decoding it as base32 does not
    // give back the seed.
    EXPECT_EQ(stored->scalar().find(factor["totp"]["secret"].get<std::string>()), std::string::npos);
    EXPECT_NE(decodeBase32(stored->scalar()), secret);

    json listed = c.get("/auth/v1/factors").json();
    // Exactly one factor is listed. It is verified and keeps the name given at enrolment.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["status"], "verified");
    EXPECT_EQ(listed[0]["friendly_name"], "Phone");

    json again = c.post("/auth/v1/factors/" + id + "/challenge", json::object()).json();
    // A new challenge with the code already used in this window is refused with 422, so each code
    // works once.
    EXPECT_EQ(c.post("/auth/v1/factors/" + id + "/verify", {{"challenge_id", again["id"]}, {"code", code}}).status, 422);

    // Another user can neither challenge nor remove the factor.
    Account b = createAccount("totp-other");
    // For another user, both challenging and deleting the factor give 404. The owner's delete gets
    // 200 and leaves the list empty.
    EXPECT_EQ(b.client().post("/auth/v1/factors/" + id + "/challenge", json::object()).status, 404);
    EXPECT_EQ(b.client().del("/auth/v1/factors/" + id).status, 404);
    EXPECT_EQ(c.del("/auth/v1/factors/" + id).status, 200);
    EXPECT_TRUE(c.get("/auth/v1/factors").json().empty());
}

}  // namespace
}  // namespace oxbel::sync::testing
