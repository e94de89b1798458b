/*
 * Wraps a cloud backend for account flows. Emails are trimmed and lowered before any call, and
 * passwords are sent as a secret derived from the password and email. Backend failures come back
 * as CloudError values with a status, or with none when the server was not reached. Email codes
 * are format-checked and then tried against several verification types in turn. Deletion requires
 * a fresh password check before the deletion service is invoked.
 */
#include "core/cloud/account.hpp"

#include <algorithm>
#include <cctype>
#include <regex>

#include "core/cloud/crypto.hpp"
#include "core/cloud/friendly_error.hpp"
#include "core/text/text.hpp"

namespace oxbel::cloud {

namespace {

constexpr const char* kCodeRejected =
    "That code was rejected. Codes are single-use and each new request cancels the one before. Use the code "
    "from the most recent email, or send a new one.";
constexpr std::string_view kAccountExists = kAccountExistsText;

// Every call and every secret derivation uses this form, so addresses that differ only in case or
// outer blanks reach the same account and derive the same secret.
std::string normalEmail(std::string_view email) { return text::lower(text::trim(email)); }

Outcome<std::string> authSecret(const std::string& password, const std::string& email) {
    auto secret = deriveAuthSecret(password, email);
    // A failure to derive the secret is reported with status 400.
    if (!secret) return cloudError(secret.error(), 400);
    return std::move(secret.value());
}

bool refusedCredentials(const CloudError& error) {
    static const std::regex pattern("invalid login credentials|invalid email or password", std::regex::icase);
    // Any 400 counts as refused, even without a matching message; the case-insensitive message
    // test covers other statuses.
    return error.status == 400 || std::regex_search(error.message, pattern);
}

}  // namespace

bool isEmailCode(std::string_view code) {
    const std::string_view t = text::trim(code);
    // Accepts six to ten ASCII digits after trimming outer blanks; anything else is refused before
    // the backend is called.
    return t.size() >= 6 && t.size() <= 10 &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string codeFormatMessage() {
    return "Enter the " + std::to_string(kCodeLength) + "-digit code from your email.";
}

Done Account::signUp(const std::string& email) { return backend_.requestCode(normalEmail(email), true); }

Done Account::resendSignUpCode(const std::string& email) { return backend_.resendSignUpCode(normalEmail(email)); }

Done Account::verifyAs(const std::vector<std::string>& types, const std::string& email, const std::string& code) {
    if (!isEmailCode(code)) return cloudError(codeFormatMessage(), 400);
    std::optional<int> lastStatus;
    // Types are tried in the given order and the first accepted one wins; a rejection that carries
    // a status moves on to the next type.
    for (const std::string& type : types) {
        Done verified = backend_.verifyCode(type, normalEmail(email), std::string(text::trim(code)));
        if (verified) return verified;
        lastStatus = verified.error().status;
        if (!lastStatus) return verified;  // unreachable server: trying other types cannot help
    }
    // Every type rejected the code, so the last attempt's status is kept with a message pointing
    // to the newest code.
    return cloudError(kCodeRejected, lastStatus);
}

Done Account::verifySignUp(const std::string& email, const std::string& code, const std::string& password) {
    if (Done verified = verifyAs({"email", "magiclink", "signup"}, email, code); !verified) return verified;
    Done set = setPassword(password, email);
    if (!set && set.error().status == 422 && text::lower(set.error().message).find("already") != std::string::npos) {
        (void)backend_.signOut("local");  // the code opened a session on someone's existing account: end it
        return cloudError(std::string(kAccountExists), 422);
    }
    if (!set) return set;
    auto user = backend_.currentUser();
    return user ? done() : Done(user.error());
}

Done Account::signIn(const std::string& email, const std::string& password) {
    const std::string normal = normalEmail(email);
    auto secret = authSecret(password, normal);
    if (!secret) return secret.error();
    Done derived = backend_.signInWithPassword(normal, *secret);
    // A success, or a failure with no status (server not reached), is returned at once. A refusal
    // leads to one more try with the password as typed.
    if (derived || !derived.error().status) return derived;
    // If that also fails, the first error is returned, not this one.
    if (!backend_.signInWithPassword(normal, password)) return derived;
    // An account that accepts the typed password is switched to the derived secret, and the
    // outcome of that update is what signIn returns.
    return backend_.updatePassword(*secret);
}

Done Account::requestPasswordReset(const std::string& email) { return backend_.requestPasswordReset(normalEmail(email)); }

Done Account::verifyPasswordReset(const std::string& email, const std::string& code, const std::string& newPassword) {
    if (Done verified = verifyAs({"recovery", "email"}, email, code); !verified) return verified;
    return setPassword(newPassword, email);
}

Done Account::setPassword(const std::string& newPassword, const std::string& email) {
    auto secret = authSecret(newPassword, normalEmail(email));
    if (!secret) return secret.error();
    return backend_.updatePassword(*secret);
}

Done Account::signOut() { return backend_.signOut("global"); }

Done Account::signOutThisDevice() { return backend_.signOut("local"); }

Outcome<Account::Verified> Account::verifyPassword(const std::string& email, const std::string& password) {
    const std::string normal = normalEmail(email);
    if (password.empty()) return cloudError("Enter the password you use to sign in.", 400);
    // signIn leaves a session open when it succeeds. Refusals become a 403 with advice; other
    // errors pass through unchanged.
    if (Done signedIn = signIn(normal, password); !signedIn) {
        if (refusedCredentials(signedIn.error()))
            return cloudError("That password does not match this account. If you have forgotten it, reset it from "
                              "the sign-in screen first.",
                              403);
        return signedIn.error();
    }
    // The secret is derived again here because signIn does not return it; the deletion service
    // receives it with the email.
    auto secret = authSecret(password, normal);
    if (!secret) return secret.error();
    return Verified{normal, *secret};
}

Outcome<json::Value> Account::callDeletion(const std::string& action, const Verified& verified, const std::string& code) {
    if (!backend_.storedUser()) return cloudError("Sign in before deleting your account.", 401);
    json::Object body{{"action", action}, {"email", verified.email}, {"authSecret", verified.authSecret}};
    if (action == "confirm") body.emplace_back("code", std::string(text::trim(code)));
    auto reply = backend_.invoke("delete-account", json::Value(std::move(body)));
    // With no status, no reply came back. For confirm the deletion may already have run, so its
    // message differs from the one for request.
    if (!reply && !reply.error().status)
        return cloudError(action == "confirm"
                              ? "Could not confirm whether deletion completed. Check whether you can still sign in "
                                "before retrying, or contact support."
                              : "Could not reach the account deletion service. Check your connection and try again; "
                                "your account was not deleted.");
    return reply;
}

Outcome<json::Value> Account::requestAccountDeletion(const std::string& email, const std::string& password) {
    auto verified = verifyPassword(email, password);
    if (!verified) return verified.error();
    return callDeletion("request", *verified, "");
}

Outcome<json::Value> Account::confirmAccountDeletion(const std::string& email, const std::string& password,
                                                     const std::string& code) {
    auto verified = verifyPassword(email, password);
    if (!verified) return verified.error();
    auto reply = callDeletion("confirm", *verified, code);
    // After a confirmed deletion the session on this device is ended; a failure of that sign-out
    // is ignored.
    if (reply) (void)backend_.signOut("local");
    return reply;
}

}  // namespace oxbel::cloud
