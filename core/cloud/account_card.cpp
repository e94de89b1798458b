/*
 * Turns each account-card button into a pre-check and a step. The `…Problem` functions run first
 * and return either the text to show or none. The `…Step` functions then call Account and KeyVault
 * and pack what changed into a StepResult, which applyStep folds into CardState. Steps never take
 * the card, so the only writes to it are the pre-checks (counting password attempts, raising the
 * reset warning) and applyStep. The two-factor steps re-list the verified authenticators after
 * each change, so the dialog always shows the server's list.
 */
#include "core/cloud/account_card.hpp"

#include <algorithm>

#include "core/cloud/friendly_error.hpp"
#include "core/cloud/password_rules.hpp"
#include "core/text/text.hpp"

namespace oxbel::cloud {

namespace {

// A result carrying only an error; because applyStep copies error and info as they stand, applying
// it also clears any earlier info line.
StepResult shown(std::string error) {
    StepResult r;
    r.error = std::move(error);
    return r;
}

// An info-only result; applying it clears any error left from an earlier step.
StepResult informed(std::string info) {
    StepResult r;
    r.info = std::move(info);
    return r;
}

// `unlocked` as nullopt leaves card.unlocked alone when applied, while true or false overwrites
// it.
StepResult toasted(std::string toast, std::optional<bool> unlocked) {
    StepResult r;
    r.toast = std::move(toast);
    r.unlocked = unlocked;
    return r;
}

// Every step failure funnels through here, so the shown text comes from friendlyError with that
// step's own fallback.
StepResult failed(const CloudError& error, std::string_view fallback) { return shown(friendlyError(error, fallback)); }

}  // namespace

// Only the email is trimmed: a password of spaces passes this check, but an email of spaces does
// not.
std::optional<std::string> signInProblem(const std::string& email, const std::string& password) {
    if (text::trim(email).empty() || password.empty()) return "Enter your email and password.";
    return std::nullopt;
}

std::optional<std::string> signUpProblem(CardState& card, const std::string& email, const std::string& password,
                                         const std::string& confirmation, bool termsTicked) {
    // Password rules are checked first. An empty string (not nullopt) blocks the step yet shows
    // nothing, because the checklist already speaks, and the attempt is counted.
    if (!passwordPairPasses(password, confirmation)) {
        ++card.attempts;
        return std::string();
    }
    if (text::trim(email).empty() || password.empty()) return "Enter your email and password.";
    if (!termsTicked) return "Tick the box to agree to the Terms and Privacy Policy.";
    return std::nullopt;
}

std::optional<std::string> changePasswordProblem(CardState& card, const std::string& password,
                                                 const std::string& confirmation) {
    if (!passwordPairPasses(password, confirmation)) {
        ++card.attempts;
        return std::string();
    }
    // The data key must be in hand to be re-wrapped under the new password, so a locked card stops
    // here before anything is sent.
    if (!card.unlocked) return "Unlock your data first. The encryption key must be re-wrapped.";
    return std::nullopt;
}

StepResult signInStep(Account& account, KeyVault& vault, const std::string& email, const std::string& password) {
    if (Done signedIn = account.signIn(std::string(text::trim(email)), password); !signedIn)
        return failed(signedIn.error(), kDefaultFallback);
    StepResult result = toasted("Signed in.", std::nullopt);
    // The sign-in stands even if the key cannot be unlocked or made. The result then carries both
    // the toast and an error, with unlocked false.
    auto key = vault.unlockOrCreateKey(password);
    if (!key) result.error = "Signed in, but encryption setup failed: " + friendlyError(key.error());
    result.unlocked = key.ok();
    return result;
}

StepResult signUpStep(Account& account, const std::string& email) {
    if (Done asked = account.signUp(email); !asked) return failed(asked.error(), kDefaultFallback);
    return informed("Account created. Enter the " + std::to_string(kCodeLength) +
                    "-digit code we emailed you to verify it.");
}

StepResult verifyStep(Account& account, KeyVault& vault, const std::string& email, const std::string& code,
                      const std::string& password) {
    // A malformed code is refused locally, so no request is spent on it.
    if (!isEmailCode(code)) return shown(codeFormatMessage());
    if (Done verified = account.verifySignUp(email, code, password); !verified)
        return failed(verified.error(), "Could not verify that code.");
    // The key is opened or created with the same password used at sign-up, and only after the
    // server accepted the code.
    auto key = vault.unlockOrCreateKey(password);
    if (!key) return failed(key.error(), "Could not verify that code.");
    // closeVerify makes applyStep close the code section and wipe the pending password.
    StepResult result = toasted("Account verified.", true);
    result.closeVerify = true;
    return result;
}

StepResult resendStep(Account& account, const std::string& email) {
    if (Done sent = account.resendSignUpCode(email); !sent) return failed(sent.error(), "Could not send a new code.");
    return informed("New code sent. Any earlier code has now stopped working.");
}

StepResult unlockStep(KeyVault& vault, const std::string& password) {
    if (password.empty()) return shown("Enter your password to unlock.");
    auto key = vault.unlockOrCreateKey(password);
    if (!key) return failed(key.error(), "Could not unlock.");
    return toasted("Unlocked. Your encrypted data is readable on this device.", true);
}

StepResult changePasswordStep(Account& account, KeyVault& vault, const std::string& email,
                              const std::string& newPassword) {
    // The server password changes first and the re-wrap second. If the re-wrap fails, the account
    // already uses the new password, so the text asks for another press, which repeats both steps.
    const auto failedChange = [](const CloudError& error) {
        return shown(friendlyError(error, "Could not change password.") +
                     " If the password changed but re-wrapping failed, press Change password again to finish.");
    };
    if (Done set = account.setPassword(newPassword, std::string(text::trim(email))); !set) return failedChange(set.error());
    if (Done rewrapped = vault.rewrapKey(newPassword); !rewrapped) return failedChange(rewrapped.error());
    StepResult result = toasted("Password changed. Your encrypted data is re-wrapped, no re-upload needed.", std::nullopt);
    result.closeChangePassword = true;
    return result;
}

namespace {

// Keeps only objects whose status is "verified". A non-array reply gives an empty list rather than
// a failure. For [{"status":"unverified"},{"status":"verified","id":"a"}], the result is one
// Authenticator with id "a" and an empty name.
StepResult listed(Account& account, std::string toast) {
    auto factors = account.listAuthenticators();
    if (!factors) return failed(factors.error(), "Could not check whether two-factor is on for this account.");
    StepResult result;
    result.toast = std::move(toast);
    std::vector<Authenticator> verified;
    if (factors->isArray())
        for (const json::Value& factor : factors->asArray()) {
            if (!factor.isObject() || !factor["status"].isString() || factor["status"].asString() != "verified") continue;
            Authenticator a;
            if (factor["id"].isString()) a.id = std::string(factor["id"].asString());
            if (factor["friendly_name"].isString()) a.friendlyName = std::string(factor["friendly_name"].asString());
            verified.push_back(std::move(a));
        }
    result.authenticators = std::move(verified);
    return result;
}

// "123456" passes; " 123456" and "12345a" fail, which is why the caller trims first.
bool isSixDigits(std::string_view code) {
    return code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The empty toast means applyStep adds none.
StepResult listAuthenticatorsStep(Account& account) { return listed(account, ""); }

// Both the factor id and the secret are required, while the QR image is optional: without it the
// user can still type the secret.
StepResult startAuthenticatorStep(Account& account) {
    auto started = account.startAuthenticator();
    if (!started) return failed(started.error(), "Could not start 2FA setup.");
    const json::Value& totp = (*started)["totp"];
    Enrolment enrolment;
    if ((*started)["id"].isString()) enrolment.factorId = std::string((*started)["id"].asString());
    if (totp.isObject() && totp["secret"].isString()) enrolment.secret = std::string(totp["secret"].asString());
    // Only an SVG data URL is shown, as an image: nothing the server sends runs in the page.
    if (totp.isObject() && totp["qr_code"].isString() && totp["qr_code"].asString().starts_with("data:image/svg+xml"))
        enrolment.qrImage = std::string(totp["qr_code"].asString());
    if (enrolment.factorId.empty() || enrolment.secret.empty()) return shown("Could not start 2FA setup.");
    StepResult result;
    result.enrolment = std::move(enrolment);
    return result;
}

StepResult confirmAuthenticatorStep(Account& account, const std::string& factorId, const std::string& code) {
    const std::string trimmed(text::trim(code));
    if (!isSixDigits(trimmed)) return shown("Enter the 6-digit code from your app.");
    if (Done confirmed = account.confirmAuthenticator(factorId, trimmed); !confirmed)
        return failed(confirmed.error(), "That code didn’t match. Try the next one.");
    // endEnrolment is set even when the re-list fails, so the enrolment closes and the list error
    // is what shows.
    StepResult result = listed(account, "Two-factor authentication is on.");
    result.endEnrolment = true;
    return result;
}

StepResult removeAuthenticatorStep(Account& account, const std::string& factorId) {
    if (Done removed = account.removeAuthenticator(factorId); !removed) return failed(removed.error(), kDefaultFallback);
    return listed(account, "Two-factor turned off.");
}

// Order matters: a key must be held so the pre-sign-out pass can sync, its text aborts everything,
// and only after the server ends the session is the key forgotten and the device cleared. Both
// outcomes set unlocked to false.
StepResult signOutStep(Account& account, KeyVault& vault, const std::function<std::optional<std::string>()>& beforeSignOut,
                       const std::function<bool()>& clearDevice) {
    if (!vault.hasKey())
        return shown("Unlock first so this device can sync before signing out. Otherwise anything changed since the "
                     "last sync would be lost.");
    if (auto kept = beforeSignOut()) return shown(*kept);
    if (Done out = account.signOut(); !out) return failed(out.error(), kDefaultFallback);
    vault.forgetKey();
    if (!clearDevice())
        return toasted("Signed out, but some receipt files or backups could not be removed from this device. Try "
                       "Settings → Data, or sign in and out again.",
                       false);
    return toasted("Signed out. Synced data cleared from this device.", false);
}

std::optional<std::string> forgotPasswordProblem(const std::string& email) {
    if (text::trim(email).empty()) return "Enter your email first, then reset.";
    return std::nullopt;
}

StepResult requestResetStep(Account& account, const std::string& email) {
    // The trimmed email is kept as resetEmail, so later reset steps use the same form. The info
    // text is the same whether or not an account exists.
    const std::string trimmed(text::trim(email));
    if (Done sent = account.requestPasswordReset(trimmed); !sent) return failed(sent.error(), "Could not send the reset email.");
    StepResult result =
        informed("If an account exists for that email, a code is on its way. Enter it below with your new password.");
    result.resetOpen = true;
    result.resetEmail = trimmed;
    return result;
}

StepResult resendResetStep(Account& account, const std::string& email) {
    if (Done sent = account.requestPasswordReset(email); !sent) return failed(sent.error(), "Could not send a new code.");
    return informed("New code sent. Any earlier code has now stopped working.");
}

std::optional<std::string> resetProblem(CardState& card, const std::string& code, const std::string& password,
                                        const std::string& confirmation, bool ledgerEmpty, bool replaceAnyway) {
    // Checks run in order: code format (skipped once accepted), then password rules, then the
    // empty-ledger warning. With an empty ledger, the first press sets warning and returns an
    // empty string; a press with replaceAnyway clears it and lets the step run.
    if (!card.reset.codeAccepted && !isEmailCode(code)) return codeFormatMessage();
    if (!passwordPairPasses(password, confirmation)) {
        ++card.attempts;
        return std::string();
    }
    if (ledgerEmpty && !replaceAnyway) {
        card.reset.warning = true;
        return std::string();
    }
    card.reset.warning = false;
    return std::nullopt;
}

StepResult resetPasswordStep(Account& account, KeyVault& vault, const std::string& email, const std::string& code,
                             const std::string& newPassword, bool codeAccepted, const FullPass& pass) {
    // A code already accepted is not sent again, because it cannot be used a second time.
    if (!codeAccepted) {
        if (Done verified = account.verifyPasswordReset(email, std::string(text::trim(code)), newPassword); !verified)
            return failed(verified.error(), "Could not complete the reset.");
    }
    // Any failure after the code worked marks the code accepted, so the retry repeats only
    // re-encryption and the push.
    const auto failedAfterCode = [](const CloudError& error) {
        StepResult result = shown(friendlyError(error, "Your password was changed, but the cloud copy was not re-encrypted yet.") +
                                  " Sign in with the NEW password from now on. Press Finish reset again to re-encrypt. The "
                                  "emailed code is not needed a second time.");
        result.resetCodeAccepted = true;
        return result;
    };
    if (auto key = vault.resetEncryption(newPassword); !key) return failedAfterCode(key.error());
    auto pushed = pass();
    if (!pushed) {
        StepResult result = failedAfterCode(pushed.error());
        // The new key already exists when only the push failed, so the card shows unlocked.
        result.unlocked = true;
        return result;
    }
    // For a pass that pushed 42 rows, the toast ends "(42 records).". resetOpen false makes
    // applyStep rebuild ResetState and close the section.
    StepResult result = toasted("Password reset · cloud copy re-encrypted from this device (" + std::to_string(*pushed) +
                                    " records).",
                                true);
    result.resetOpen = false;
    return result;
}

std::optional<std::string> deletionRequestProblem(const CardState& card, const std::string& email,
                                                  const std::string& password) {
    if (text::trim(email).empty() || password.empty()) return "Enter your account email and app password.";
    if (!card.user || text::lower(text::trim(email)) != text::lower(text::trim(card.user->email)))
        return "Enter the email address shown on your Oxbel account.";
    return std::nullopt;
}

StepResult requestDeletionStep(Account& account, const std::string& email, const std::string& password) {
    const std::string trimmed(text::trim(email));
    auto asked = account.requestAccountDeletion(trimmed, password);
    if (!asked) return failed(asked.error(), "Could not send the deletion code.");
    StepResult result = informed("We emailed a code to " + text::lower(trimmed) + ". Only the newest code works.");
    // "code" moves the deletion page to step two.
    result.deletion = "code";
    return result;
}

StepResult confirmDeletionStep(Account& account, KeyVault& vault, const std::string& email, const std::string& password,
                               const std::string& code) {
    if (!isEmailCode(code)) return shown(codeFormatMessage());
    auto deleted = account.confirmAccountDeletion(email, password, code);
    if (!deleted) return failed(deleted.error(), "Could not confirm the deletion result. Check your account before retrying.");
    // The local key is forgotten only after the server confirms. A failure keeps it, and the
    // fallback asks the user to check the account, since the outcome is unknown.
    vault.forgetKey();
    StepResult result = toasted("Oxbel account deleted. Your local oxbel remains on this device.", false);
    result.deleted = true;
    return result;
}

std::string signInOffer(const CardState& card) {
    // Offered only while signed out, in sign-up mode, and when the error is exactly
    // kAccountExistsText.
    if (card.user || card.mode != "signUp" || card.error != kAccountExistsText) return "";
    return "Sign in instead";
}

void applyStep(CardState& card, const StepResult& result) {
    // busy clears first so another step may start. Error and info are always overwritten, toasts
    // are appended, and optional fields apply only when set.
    card.busy.clear();
    card.error = result.error;
    card.info = result.info;
    if (!result.toast.empty()) card.toasts.push_back(result.toast);
    if (result.unlocked) card.unlocked = *result.unlocked;
    if (result.authenticators) card.authenticators = *result.authenticators;
    if (result.enrolment) card.enrolment = result.enrolment;
    if (result.endEnrolment) card.enrolment.reset();
    if (!result.deletion.empty()) card.deletion = result.deletion;
    // A deletion clears its own state, wipes the step-one password and closes both dialogs.
    if (result.deleted) {
        card.deletion.clear();
        card.deletionPassword = SecretBytes();
        card.changingPassword = false;
        card.twoFactorOpen = false;
    }
    if (result.closeChangePassword) {
        card.changingPassword = false;
        card.attempts = 0;
    }
    // A set resetOpen then rebuilds the whole ResetState, dropping codeAccepted and warning, and
    // zeroes attempts.
    if (result.resetCodeAccepted) card.reset.codeAccepted = true;
    if (result.resetOpen) {
        card.reset = ResetState{};
        card.reset.open = *result.resetOpen;
        card.reset.email = result.resetEmail;
        card.attempts = 0;
    }
    if (result.lastSync) card.lastSync = result.lastSync;
    card.progress.clear();
    if (result.closeVerify) {
        card.verifying = false;
        card.pendingPassword = SecretBytes();
    }
}

}  // namespace oxbel::cloud
