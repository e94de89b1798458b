/*
 * Tests how server and operation errors become one shown sentence, how a banner message splits at
 * its first sentence, and which password rules hold for sample pairs.
 */
#include "core/cloud/friendly_error.hpp"

#include <gtest/gtest.h>

#include "core/cloud/password_rules.hpp"

namespace oxbel::cloud {
namespace {

// Expects valid JSON text.
json::Value parsed(std::string_view text) { return *json::parse(text).value; }

TEST(FriendlyError, TurnsEveryKindOfFailureIntoOneSentence) {
    struct Row { const char* error; const char* shown; };
    // A 250-character message, used below with a server-error status.
    const std::string longText(250, 'a');
    // Each row gives a JSON error and the sentence expected with "Fallback." as the fallback. The
    // order of the rows follows the groups named in their comments: known kinds match by message
    // words, technical messages give way to a sentence for the status or to the fallback, and
    // plain human messages pass through trimmed.
    const Row rows[] = {
        // nothing, texts, and empty messages
        {"null", "Fallback."},
        {R"("  Try later.  ")", "Try later."},
        {R"("   ")", "Fallback."},
        {R"({})", "Fallback."},
        {R"({"message": "[object Object]", "status": 500})", "The server is having trouble. Try again shortly."},
        {R"({"message": "{}", "status": 404})", "That is no longer there. Refresh and try again."},
        {R"({"message": 12, "status": 408})", "That took too long. Check your connection and try again."},
        // which member speaks
        {R"({"error_description": "Card declined", "error": "other"})", "Card declined"},
        {R"({"msg": "Plain words"})", "Plain words"},
        {R"({"statusCode": "403"})", "Your session has ended. Sign in again."},
        {R"({"code": 422})", "The server would not accept that. Check what you entered."},
        // known kinds, in order
        {R"({"message": "Error sending confirmation mail"})", "We could not send that email. This one is on us. Try again in a few minutes."},
        {R"({"message": "Mailer failure"})", "We could not send that email. This one is on us. Try again in a few minutes."},
        {R"({"message": "Email rate limit exceeded", "status": 429})", "Too many attempts. Wait a few minutes, then try again."},
        {R"({"message": "Too many requests"})", "Too many attempts. Wait a few minutes, then try again."},
        {R"({"message": "Invalid login credentials", "status": 400})", "That email and password do not match an account."},
        {R"({"message": "Password is incorrect"})", "That email and password do not match an account."},
        {R"({"message": "Invalid Refresh Token"})", "Your session has ended. Sign in again."},
        {R"({"message": "Session not found"})", "Your session has ended. Sign in again."},
        {R"({"message": "Token has expired or is invalid", "status": 403})", "That code has expired or was already used. Send a new one."},
        {R"({"message": "Invalid verification code"})", "That code has expired or was already used. Send a new one."},
        {R"({"message": "OTP is invalid"})", "That code has expired or was already used. Send a new one."},
        {R"({"message": "Failed to fetch"})", "Could not reach the server. Check your connection and try again."},
        {R"({"message": "Operation timed out"})", "Could not reach the server. Check your connection and try again."},
        {R"({"message": "Not signed in."})", "Your session has ended. Sign in again."},
        {R"({"message": "Unauthorized"})", "Your session has ended. Sign in again."},
        {R"({"message": "User already registered", "status": 422})", "There is already an account with that email."},
        {R"({"message": "duplicate key value violates unique constraint", "status": 409})", "There is already an account with that email."},
        // technical messages give way to the status
        {R"({"message": "new row violates row-level security policy", "status": 403})", "Your session has ended. Sign in again."},
        {R"({"message": "Request returned 502", "status": 502})", "The server is having trouble. Try again shortly."},
        {R"({"message": "500 error from upstream"})", "Fallback."},
        {R"({"message": "value was undefined", "status": 400})", "The server would not accept that. Check what you entered."},
        {R"({"message": "PGRST116", "status": 406})", "Fallback."},
        {R"({"message": "Signups not allowed for this instance", "status": 422})", "The server would not accept that. Check what you entered."},
        {R"({"message": "relation does not exist", "status": 500})", "The server is having trouble. Try again shortly."},
        {R"({"message": "TypeError: x is not a function", "status": 500})", "The server is having trouble. Try again shortly."},
        {R"({"message": "connect ECONNREFUSED here", "status": 503})", "The server is having trouble. Try again shortly."},
        {R"({"message": "bad weak_password here", "status": 400})", "The server would not accept that. Check what you entered."},
        {R"({"message": "Server says <b>no</b>", "status": 418})", "Fallback."},
        // human messages are shown as they are
        {R"({"message": "That password does not match this account.", "status": 403})", "That password does not match this account."},
        {R"({"message": "Bank feeds are not set up on this server.", "status": 503})", "Bank feeds are not set up on this server."},
        {R"({"message": "Status 200 reached"})", "Fallback."},
        {R"({"message": "Code 600 reached"})", "Code 600 reached"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        // Each row is parsed from its text before it is passed in.
        EXPECT_EQ(friendlyError(parsed(row.error), "Fallback."), row.shown);
    }
    // The long message with status 500 yields the status sentence, not the text.
    EXPECT_EQ(friendlyError(json::Object{{"message", longText}, {"status", 500}}),
              "The server is having trouble. Try again shortly.");
    // With no fallback given, a null error yields kDefaultFallback.
    EXPECT_EQ(friendlyError(json::Value()), kDefaultFallback);
}

TEST(FriendlyError, ReadsAnOperationsErrorAsTheServerObject) {
    EXPECT_EQ(friendlyError(CloudError{"Invalid login credentials", 400}), "That email and password do not match an account.");
    // Through CloudError a 429 with no usable message gives "Wait a minute", which differs from
    // the 429 sentence in the JSON table; both texts are fixed by these tests.
    EXPECT_EQ(friendlyError(CloudError{"[object Object]", 429}, "F."), "Too many attempts. Wait a minute and try again.");
    // An empty message with no status gives the fallback.
    EXPECT_EQ(friendlyError(CloudError{"", std::nullopt}, "F."), "F.");
}

TEST(FriendlyError, BannerSplitsOffItsFirstSentence) {
    struct Row { const char* message; const char* first; const char* rest; };
    // A period followed by a digit, as in "1.5", does not end a sentence, "?" does, and with one
    // sentence the rest is empty.
    const Row rows[] = {
        {"One. Two three.", "One.", "Two three."},
        {"Version 1.5 is out. Update now!", "Version 1.5 is out.", "Update now!"},
        {"Really? yes. Then", "Really? yes.", "Then"},
        {"Just one sentence.", "Just one sentence.", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const SentenceSplit split = splitFirstSentence(row.message);
        EXPECT_EQ(split.first, row.first);
        EXPECT_EQ(split.rest, row.rest);
    }
}

TEST(PasswordRules, EachRuleHoldsOnlyForWhatItNames) {
    // The met string lists the six results in order, with '-' for each rule that failed.
    struct Row { const char* password; const char* confirmation; const char* met; };  // met: one letter per rule
    const Row rows[] = {
        {"", "", "------"},
        {"abcdefgh", "abcdefgh", "L-l--M"},
        {"ABCDEFG1", "x", "LU-N--"},
        {"Abcdef1!", "Abcdef1!", "LUlNSM"},
        {"Ab1 Ab1 ", "Ab1 Ab1 ", "LUlN-M"},          // white space is no symbol
        {"\xC3\x89t\xC3\xA9\xD9\xA3", "", "-UlN--"},  // capital E acute, and an Arabic-Indic three
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "aaaA", "", "LUl-S-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.password);
        const auto rules = checkPasswordPair(row.password, row.confirmation);
        ASSERT_EQ(rules.size(), 6u);
        std::string met;
        const char letters[] = "LUlNSM";
        // Builds the pattern from rules[i].met against the letters in the same order.
        for (std::size_t i = 0; i < rules.size(); ++i) met += rules[i].met ? letters[i] : '-';
        EXPECT_EQ(met, row.met);
        // The pair passes only when all six rules hold.
        EXPECT_EQ(passwordPairPasses(row.password, row.confirmation), met == "LUlNSM");
    }
    // The last rule's label is "Passwords match" only when the pair matches; otherwise, including
    // an empty pair, it reads "Both passwords match".
    EXPECT_EQ(checkPasswordPair("Abcdef1!", "Abcdef1!").back().label, "Passwords match");
    EXPECT_EQ(checkPasswordPair("Abcdef1!", "").back().label, "Both passwords match");
    EXPECT_EQ(checkPasswordPair("", "").back().label, "Both passwords match");
}

}  // namespace
}  // namespace oxbel::cloud
