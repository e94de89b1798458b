/*
 * Tests the account, server client and key vault against a scripted server and in-memory stores.
 * Each Rig builds one BackendClient over the fakes and shares it with Account and KeyVault, so
 * sign-in state set through one is seen by the others. A test scripts routes on the server, calls
 * an operation, then checks the requests recorded in server.sent and the entries left in the
 * secret store. Routes are matched in the order they were added, which is why signedInAs clears
 * them before a test adds its own.
 */
#include "core/cloud/account.hpp"

#include <gtest/gtest.h>

#include "core/cloud/account_card.hpp"
#include "core/cloud/crypto.hpp"
#include "core/cloud/key_vault.hpp"
#include "tests/core/cloud/cloud_fakes.hpp"

namespace oxbel::cloud {
namespace {

using testing::MemoryPreferences;
using testing::MemorySecrets;
using testing::ScriptedServer;
using testing::sessionReply;

// Members are built in declaration order, so the fakes must stay above backend, and backend above
// account and vault, because each of those holds references to the members before it.
struct Rig {
    ScriptedServer server;
    oxbel::testing::FakeClock clock;
    MemorySecrets secrets;
    MemoryPreferences preferences;
    oxbel::testing::CountingRandom random;
    // The base address is the fake server's own base, so every URL the client builds can be cut
    // back to a path by ScriptedServer. "anon" is the key the client sends as the apikey header.
    BackendClient backend{BackendConfig{std::string(ScriptedServer::kBase) + "/", "anon"}, server, clock, secrets};
    Account account{backend};
    KeyVault vault{backend, secrets, preferences, random, clock};

    // A fatal ASSERT here ends only this helper, not the calling test. Clearing routes and sent
    // after the sign-in leaves each test with only its own routes and requests, and the user route
    // answers with the same id that was signed in.
    void signedInAs(const std::string& id) {
        server.on("POST", "/auth/v1/token?grant_type=password", 200, sessionReply(id));
        ASSERT_TRUE(backend.signInWithPassword("ann@example.com", "secret"));
        server.routes.clear();
        server.sent.clear();
        server.on("GET", "/auth/v1/user", 200, R"({"id":")" + id + R"(","email":"ann@example.com"})");
    }
    // Expects the request body to be JSON text with a string member of that name.
    std::string body(const ports::HttpRequest& r, std::string_view member) {
        return std::string((*json::parse(r.body).value)[member].asString());
    }
};

// With an empty server address both calls fail on their own, and the empty sent list shows that no
// request reached the transport.
TEST(Backend, NothingIsSentWithoutAServerAddress) {
    ScriptedServer server;
    oxbel::testing::FakeClock clock;
    MemorySecrets secrets;
    BackendClient backend{BackendConfig{"", "anon"}, server, clock, secrets};
    EXPECT_EQ(backend.requestCode("ann@example.com", true).error().message, "No sync server is set up.");
    EXPECT_FALSE(backend.select("records", "id"));
    EXPECT_TRUE(server.sent.empty());
}

// Only the first answer is a full page and the second has three rows, so select must ask again
// after a full page and stop after a short one.
TEST(Backend, SelectReadsEveryPageAndSendsTheKeyAndToken) {
    Rig rig;
    rig.signedInAs("u1");
    int calls = 0;
    rig.server.on("GET", "/rest/v1/records", [&](const ports::HttpRequest&) {
        // calls is shared with the handler by reference and counts the pages asked for.
        json::Array rows(++calls == 1 ? kSelectPage : 3, json::Object{{"id", "x"}});
        return ports::HttpResponse{200, {}, json::stringify(json::Value(std::move(rows)))};
    });
    auto rows = rig.backend.select("records", "id,collection", {{"collection", "tx"}});
    ASSERT_TRUE(rows) << rows.error().message;
    EXPECT_EQ(rows->size(), kSelectPage + 3);
    const auto sent = rig.server.sentTo("GET", "/rest/v1/records");
    ASSERT_EQ(sent.size(), 2u);
    // Filters come first as column=eq.value, then the page size and the offset of the rows already
    // read.
    EXPECT_NE(sent[0].url.find("collection=eq.tx&limit=1000&offset=0"), std::string::npos) << sent[0].url;
    EXPECT_NE(sent[1].url.find("&offset=1000"), std::string::npos) << sent[1].url;
    // The request headers are placed in an HttpResponse only to use its header lookup.
    EXPECT_EQ(*(ports::HttpResponse{0, sent[1].headers, ""}.header("apikey")), "anon");
    EXPECT_EQ(*(ports::HttpResponse{0, sent[1].headers, ""}.header("authorization")), "Bearer at-u1");
}

// With a page key every page after the first starts after the last key read, in the key's order.
TEST(Backend, SelectByAPageKeyAsksForTheRowsAfterTheLastKey) {
    // Two full pages and then a short one, so three requests are expected.
    Rig rig;
    rig.signedInAs("u1");
    int calls = 0;
    rig.server.on("GET", "/rest/v1/records", [&](const ports::HttpRequest&) {
        // The third call answers two rows, which ends the read.
        const std::size_t count = ++calls == 3 ? 2 : kSelectPage;
        json::Array rows;
        // Each id holds a space and an ampersand, so the next request shows whether the last key
        // is percent-encoded before it goes into the URL.
        for (std::size_t i = 0; i < count; ++i) rows.push_back(json::Object{{"id", "p" + std::to_string(calls) + " & " + std::to_string(i)}});
        return ports::HttpResponse{200, {}, json::stringify(json::Value(std::move(rows)))};
    });
    auto rows = rig.backend.select("records", "id,data", {}, "id");
    ASSERT_TRUE(rows) << rows.error().message;
    EXPECT_EQ(rows->size(), 2 * kSelectPage + 2);
    const auto sent = rig.server.sentTo("GET", "/rest/v1/records");
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& request : sent) {
        EXPECT_NE(request.url.find("&limit=1000&order=id.asc"), std::string::npos) << request.url;
        // Reading by key uses the key's order and a lower bound instead of an offset.
        EXPECT_EQ(request.url.find("offset="), std::string::npos) << request.url;
    }
    // The first page has no lower bound.
    EXPECT_EQ(sent[0].url.find("id=gt."), std::string::npos) << sent[0].url;
    // The bound is the last id of the first full page, with space as %20 and & as %26.
    EXPECT_NE(sent[1].url.find("&id=gt.p1%20%26%20999"), std::string::npos) << sent[1].url;
    EXPECT_NE(sent[2].url.find("&id=gt.p2%20%26%20999"), std::string::npos) << sent[2].url;

    // A full page whose rows lack the key cannot be continued: a failure, not a short read.
    rig.server.on("GET", "/rest/v1/user_settings", 200,
                  json::stringify(json::Value(json::Array(kSelectPage, json::Object{{"data", 1}}))));
    // No page key can be read from these rows, so select returns a failure rather than the page it
    // holds.
    EXPECT_FALSE(rig.backend.select("user_settings", "data", {}, "id"));
}

// The error keeps the server's message text and its HTTP status.
TEST(Backend, FailuresCarryTheServersMessageAndStatus) {
    Rig rig;
    rig.server.on("POST", "/auth/v1/otp", 429, R"({"error":"x","message":"Email rate limit exceeded"})");
    const CloudError limited = rig.backend.requestCode("a@b.c", true).error();
    EXPECT_EQ(limited.message, "Email rate limit exceeded");
    EXPECT_EQ(limited.status, 429);
    // No route is scripted for the reset request, so the fake server refuses the connection and
    // the error has no status.
    const CloudError unreachable = rig.backend.requestPasswordReset("a@b.c").error();
    EXPECT_FALSE(unreachable.status);
}

// Codes of five or eleven digits are refused before any request, while six and ten digits pass the
// check, and the padded code is trimmed. A code is sent with one type at a time until the server
// accepts one: "signup" is accepted on the third try, and "none" matches no type, so all three
// tries are rejected.
TEST(Account, EmailedCodesAreCheckedThenTriedAsEachType) {
    struct Row { const char* code; const char* acceptedAs; const char* error; int tries; };
    const Row rows[] = {
        {"12345", "email", "Enter the 8-digit code from your email.", 0},
        {"12345678901", "email", "Enter the 8-digit code from your email.", 0},
        {" 123456 ", "email", nullptr, 1},
        {"1234567890", "signup", nullptr, 3},
        {"12345678", "none",
         "That code was rejected. Codes are single-use and each new request cancels the one before. Use the code "
         "from the most recent email, or send a new one.",
         3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        Rig rig;
        const std::string accepted = row.acceptedAs;
        // The server accepts the code only when the body's type equals the row's accepted type;
        // any other type gets 403.
        rig.server.on("POST", "/auth/v1/verify", [&](const ports::HttpRequest& r) {
            return rig.body(r, "type") == accepted ? ports::HttpResponse{200, {}, sessionReply("u1")}
                                                   : ports::HttpResponse{403, {}, R"({"message":"Token has expired or is invalid"})"};
        });
        rig.server.on("PUT", "/auth/v1/user", 200, R"({"id":"u1"})");
        rig.server.on("GET", "/auth/v1/user", 200, R"({"id":"u1","email":"ann@example.com"})");
        // The email is given with capitals and the password is a typed one.
        Done verified = rig.account.verifySignUp("Ann@Example.com", row.code, "Correct horse 1!");
        // An empty string stands for success on both sides of the comparison.
        EXPECT_EQ(verified ? "" : verified.error().message, row.error ? row.error : "");
        EXPECT_EQ(rig.server.sentTo("POST", "/auth/v1/verify").size(), static_cast<std::size_t>(row.tries));
        if (!row.error) {
            const auto put = rig.server.sentTo("PUT", "/auth/v1/user");
            ASSERT_EQ(put.size(), 1u);
            // The password set on the new account is the secret derived from the typed password
            // and the email, not the typed password itself.
            EXPECT_EQ(rig.body(put[0], "password"), *deriveAuthSecret("Correct horse 1!", "ann@example.com"));
        }
    }
}

// The code is accepted, but setting the password meets an existing account, so the new session
// must not be kept.
TEST(Account, CreatingAnAccountThatExistsKeepsItsPasswordAndEndsTheCodeSession) {
    Rig rig;
    rig.server.on("POST", "/auth/v1/verify", 200, sessionReply("u1"));
    rig.server.on("PUT", "/auth/v1/user", 422,
                  R"({"message":"A user with this email address has already been registered","error_code":"email_exists"})");
    // The route prefix also matches the logout URL that carries ?scope=local.
    rig.server.on("POST", "/auth/v1/logout", 204, "");
    Done made = rig.account.verifySignUp("ann@example.com", "12345678", "Correct horse 1!");
    EXPECT_EQ(made.error().message, "There is already an account with that email.");
    EXPECT_FALSE(rig.backend.storedUser());
    // Only a local sign-out is sent, so the existing account's other sessions stay open.
    EXPECT_EQ(rig.server.sentTo("POST", "/auth/v1/logout?scope=local").size(), 1u);
}

// Runs once with a logout route and once without, where the fake refuses the connection and still
// records the request.
TEST(Account, AReinstallForgetsEveryKeyAndEndsTheSessionHereEvenWhenTheServerIsAway) {
    for (const bool serverAnswers : {true, false}) {
        SCOPED_TRACE(serverAnswers ? "server answers" : "server away");
        Rig rig;
        rig.signedInAs("u1");
        // Both the unsuffixed entry and every per-user entry under the key prefix must go,
        // including another user's, while an unrelated name stays.
        rig.secrets.entries["oxbel_e2ee_key"] = "old";
        rig.secrets.entries["oxbel_e2ee_key_u1"] = "remembered";
        rig.secrets.entries["oxbel_e2ee_key_u2"] = "another user's";
        rig.secrets.entries["oxbel_other"] = "kept";
        if (serverAnswers) rig.server.on("POST", "/auth/v1/logout", 204, "");
        endSessionAfterReinstall(rig.account, rig.vault);
        EXPECT_FALSE(rig.backend.storedUser());
        EXPECT_EQ(rig.server.sentTo("POST", "/auth/v1/logout?scope=local").size(), 1u) << "only this device signs out";
        std::vector<std::string> left;
        for (const auto& [name, value] : rig.secrets.entries) left.push_back(name);
        // The map keeps names sorted, so the list of survivors is fixed.
        EXPECT_EQ(left, std::vector<std::string>{"oxbel_other"});
    }
}

// The server accepts only the typed password, so sign-in must fall back from the derived secret to
// the typed one, then replace the password with the derived secret.
TEST(Account, SignInMovesAnAccountStillOnItsTypedPasswordToTheDerivedSecret) {
    Rig rig;
    const std::string derived = *deriveAuthSecret("Old typed 1!", "ann@example.com");
    rig.server.on("POST", "/auth/v1/token?grant_type=password", [&](const ports::HttpRequest& r) {
        return rig.body(r, "password") == "Old typed 1!" ? ports::HttpResponse{200, {}, sessionReply("u1")}
                                                        : ports::HttpResponse{400, {}, R"({"message":"Invalid login credentials"})"};
    });
    rig.server.on("PUT", "/auth/v1/user", 200, R"({"id":"u1"})");
    // The leading space in the email is accepted.
    ASSERT_TRUE(rig.account.signIn(" ann@example.com", "Old typed 1!"));
    const auto put = rig.server.sentTo("PUT", "/auth/v1/user");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(rig.body(put[0], "password"), derived);

    // When both attempts are refused, sign-in fails with the server's status and changes no
    // password.
    Rig refused;
    refused.server.on("POST", "/auth/v1/token?grant_type=password", 400, R"({"message":"Invalid login credentials"})");
    Done failed = refused.account.signIn("ann@example.com", "nope");
    EXPECT_EQ(failed.error().status, 400);
    // The prefix also matches the ?grant_type=password URL.
    EXPECT_EQ(refused.server.sentTo("POST", "/auth/v1/token").size(), 2u) << "the derived secret, then the typed password once";
    EXPECT_TRUE(refused.server.sentTo("PUT", "/auth/v1/user").empty());
}

// An empty password fails before any request. A 400 or a 429 both give the mismatch sentence
// whatever the server said, while a 503 passes the server's message through.
TEST(Account, PasswordChecksAndDeletionSpeakPlainly) {
    struct Row { const char* password; int status; const char* reply; const char* error; };
    const Row rows[] = {
        {"", 0, "", "Enter the password you use to sign in."},
        {"wrong", 400, R"({"message":"whatever"})",
         "That password does not match this account. If you have forgotten it, reset it from the sign-in screen first."},
        {"wrong", 429, R"({"message":"Invalid email or password"})",
         "That password does not match this account. If you have forgotten it, reset it from the sign-in screen first."},
        {"right", 503, R"({"message":"Down for maintenance"})", "Down for maintenance"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply);
        Rig rig;
        rig.server.on("POST", "/auth/v1/token", row.status, row.reply);
        EXPECT_EQ(rig.account.verifyPassword("ann@example.com", row.password).error().message, row.error);
    }

    Rig rig;
    rig.server.on("POST", "/auth/v1/token", 200, sessionReply("u1"));
    // Only the token route is scripted, so the deletion call is refused and the text states the
    // account was not deleted.
    auto unreachable = rig.account.requestAccountDeletion(" Ann@example.com", "Right 1!");
    EXPECT_EQ(unreachable.error().message,
              "Could not reach the account deletion service. Check your connection and try again; your account was not deleted.");
    // The confirm step meets the same refused connection, and the answer says the outcome is
    // unknown.
    auto unconfirmed = rig.account.confirmAccountDeletion("ann@example.com", "Right 1!", "12345678");
    EXPECT_EQ(unconfirmed.error().message,
              "Could not confirm whether deletion completed. Check whether you can still sign in before retrying, or contact support.");
    rig.server.on("POST", "/functions/v1/delete-account", 200, R"({"ok":true,"deleted":true})");
    // The code is trimmed before it is sent, as checked below.
    ASSERT_TRUE(rig.account.confirmAccountDeletion("ann@example.com", "Right 1!", " 12345678 "));
    const auto call = rig.server.sentTo("POST", "/functions/v1/delete-account").back();
    EXPECT_EQ(rig.body(call, "code"), "12345678");
    EXPECT_EQ(rig.body(call, "email"), "ann@example.com");
    // The deletion call carries the derived secret, not the typed password.
    EXPECT_EQ(rig.body(call, "authSecret"), *deriveAuthSecret("Right 1!", "ann@example.com"));
    EXPECT_FALSE(rig.backend.storedUser()) << "signed out on this device";
}

// crypto_meta as a one-row table the vault reads and writes.
void serveCryptoMeta(Rig& rig, json::Value& row) {
    // Captures rig and row by reference, so both must outlive any request that reaches these
    // routes. A null row is served as an empty array, any other as a one-row array.
    rig.server.on("GET", "/rest/v1/crypto_meta", [&](const ports::HttpRequest&) {
        return ports::HttpResponse{200, {}, row.isNull() ? "[]" : "[" + json::stringify(row) + "]"};
    });
    rig.server.on("POST", "/rest/v1/crypto_meta", [&](const ports::HttpRequest& r) {
        // Keeps the first element of the posted array as the stored row, so each POST replaces
        // what the next GET returns.
        row = (*json::parse(r.body).value).asArray()[0];
        return ports::HttpResponse{201, {}, ""};
    });
}

// With no stored row, the first unlock creates a key and remembers it for user u1. Later unlocks
// unwrap the same key from the row. Re-wrapping changes only the password it opens with, and it
// must reach the row through the POST route for the last checks to hold.
TEST(KeyVault, FirstUnlockCreatesTheKeyAndEveryLaterOneOpensIt) {
    Rig rig;
    rig.signedInAs("u1");
    json::Value row;
    serveCryptoMeta(rig, row);
    auto created = rig.vault.unlockOrCreateKey("Correct horse 1!");
    ASSERT_TRUE(created) << created.error().message;
    EXPECT_EQ(rig.secrets.entries["oxbel_e2ee_key_u1"], exportKey(*created));

    rig.vault.forgetKey();
    EXPECT_FALSE(rig.vault.hasKey());
    EXPECT_FALSE(rig.secrets.entries.contains("oxbel_e2ee_key_u1"));
    // forgetKey cleared both memory and the remembered secret, so this unlock has to unwrap the
    // stored row and a wrong password fails.
    EXPECT_EQ(rig.vault.unlockOrCreateKey("Wrong horse 1!").error().message,
              "Wrong password. Could not unlock your encrypted data.");
    auto opened = rig.vault.unlockOrCreateKey("Correct horse 1!");
    ASSERT_TRUE(opened);
    EXPECT_TRUE(*opened == *created);

    ASSERT_TRUE(rig.vault.rewrapKey("New horse 2?"));
    rig.vault.forgetKey();
    EXPECT_FALSE(rig.vault.unlockOrCreateKey("Correct horse 1!"));
    EXPECT_TRUE(*rig.vault.unlockOrCreateKey("New horse 2?") == *created) << "re-wrapping keeps the data key";
}

// Whether the read is refused as unauthorised or fails on the server, the unlock returns that
// status, posts no new row and holds no key.
TEST(KeyVault, AFailedReadOfTheWrappedKeyNeverCreatesANewOne) {
    for (int status : {401, 500}) {
        SCOPED_TRACE(status);
        Rig rig;
        rig.signedInAs("u1");
        rig.server.on("GET", "/rest/v1/crypto_meta", status, R"({"message":"nope"})");
        rig.server.on("POST", "/rest/v1/crypto_meta", 201, "");
        EXPECT_EQ(rig.vault.unlockOrCreateKey("Correct horse 1!").error().status, status);
        EXPECT_TRUE(rig.server.sentTo("POST", "/rest/v1/crypto_meta").empty());
        EXPECT_FALSE(rig.vault.hasKey());
    }
}

// The preference hook fires once, when the vault reads the lock setting while it already holds the
// key, and forgets the key at that moment. The unlock still returns the key, but it must store no
// remembered copy.
TEST(KeyVault, ARememberRacingASignOutStoresNothing) {
    Rig rig;
    rig.signedInAs("u1");
    json::Value row;
    serveCryptoMeta(rig, row);
    bool signedOutMidway = false;
    rig.preferences.onGet = [&](std::string_view key) {
        // The flag keeps the hook from firing again on later reads.
        if (key == kLockPreference && rig.vault.hasKey() && !signedOutMidway) {
            signedOutMidway = true;
            rig.vault.forgetKey();  // lands while the unlock is remembering the key
        }
    };
    ASSERT_TRUE(rig.vault.unlockOrCreateKey("Correct horse 1!"));
    EXPECT_TRUE(signedOutMidway);
    EXPECT_FALSE(rig.secrets.entries.contains("oxbel_e2ee_key_u1"));
}

// Covers the password lock, restoring on a fresh vault, and detecting that the key was reset from
// another device.
TEST(KeyVault, LockRestoreAndAResetOnAnotherDevice) {
    Rig rig;
    rig.signedInAs("u1");
    json::Value row;
    serveCryptoMeta(rig, row);
    auto key = rig.vault.unlockOrCreateKey("Correct horse 1!");
    // An unsuffixed entry is planted so the later check can show it was removed.
    rig.secrets.entries["oxbel_e2ee_key"] = "old";

    rig.vault.setPasswordLock(true);
    // Turning the lock on removes the remembered key at once.
    EXPECT_FALSE(rig.secrets.entries.contains("oxbel_e2ee_key_u1"));
    EXPECT_FALSE(rig.vault.restoreKey()) << "locked: the next start asks for the password";
    rig.vault.setPasswordLock(false);
    rig.vault.forgetKey();
    // Turning the lock off again with no key held remembers nothing, so there is nothing to
    // restore.
    rig.vault.setPasswordLock(false);
    EXPECT_FALSE(rig.vault.restoreKey());

    ASSERT_TRUE(rig.vault.unlockOrCreateKey("Correct horse 1!"));
    // A new vault on the same stores, as after a restart.
    KeyVault nextLaunch{rig.backend, rig.secrets, rig.preferences, rig.random, rig.clock};
    auto restored = nextLaunch.restoreKey();
    ASSERT_TRUE(restored);
    EXPECT_TRUE(*restored == *key);
    // By the time the restore succeeds, the unsuffixed entry is gone.
    EXPECT_FALSE(rig.secrets.entries.contains("oxbel_e2ee_key"));

    EXPECT_FALSE(nextLaunch.forgetIfResetElsewhere()) << "same salt: the failure is the record's own";
    // A new salt in the stored row marks the key as reset elsewhere.
    row = json::withMember(row, "salt", newSalt(rig.random));  // another device reset the encryption
    EXPECT_TRUE(nextLaunch.forgetIfResetElsewhere());
    EXPECT_FALSE(nextLaunch.hasKey());
    EXPECT_FALSE(rig.secrets.entries.contains("oxbel_e2ee_key_u1"));

    rig.secrets.entries["oxbel_e2ee_key_u1"] = "not a key";
    // An entry that does not import as a key gives no restore.
    EXPECT_FALSE(nextLaunch.restoreKey());
    EXPECT_FALSE(rig.secrets.entries.contains("oxbel_e2ee_key_u1")) << "an unreadable remembered key is deleted";
}

}  // namespace
}  // namespace oxbel::cloud
