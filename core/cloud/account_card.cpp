#include "core/cloud/account_card.hpp"

#include "core/cloud/friendly_error.hpp"
#include "core/cloud/password_rules.hpp"
#include "core/text/text.hpp"

namespace oxbel::cloud {

namespace {

StepResult shown(std::string error) {
    StepResult r;
    r.error = std::move(error);
    return r;
}

StepResult informed(std::string info) {
    StepResult r;
    r.info = std::move(info);
    return r;
}

StepResult toasted(std::string toast, std::optional<bool> unlocked) {
    StepResult r;
    r.toast = std::move(toast);
    r.unlocked = unlocked;
    return r;
}

StepResult failed(const CloudError& error, std::string_view fallback) { return shown(friendlyError(error, fallback)); }

}  // namespace

std::optional<std::string> signInProblem(const std::string& email, const std::string& password) {
    if (text::trim(email).empty() || password.empty()) return "Enter your email and password.";
    return std::nullopt;
}

std::optional<std::string> signUpProblem(CardState& card, const std::string& email, const std::string& password,
                                         const std::string& confirmation, bool termsTicked) {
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
    if (!card.unlocked) return "Unlock your data first. The encryption key must be re-wrapped.";
    return std::nullopt;
}

StepResult signInStep(Account& account, KeyVault& vault, const std::string& email, const std::string& password) {
    if (Done signedIn = account.signIn(std::string(text::trim(email)), password); !signedIn)
        return failed(signedIn.error(), kDefaultFallback);
    StepResult result = toasted("Signed in.", std::nullopt);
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
    if (!isEmailCode(code)) return shown(codeFormatMessage());
    if (Done verified = account.verifySignUp(email, code, password); !verified)
        return failed(verified.error(), "Could not verify that code.");
    auto key = vault.unlockOrCreateKey(password);
    if (!key) return failed(key.error(), "Could not verify that code.");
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

StepResult signOutStep(Account& account, KeyVault& vault) {
    if (!vault.hasKey())
        return shown("Unlock first so this device can sync before signing out. Otherwise anything changed since the "
                     "last sync would be lost.");
    if (Done out = account.signOut(); !out) return failed(out.error(), kDefaultFallback);
    vault.forgetKey();
    return toasted("Signed out. Synced data cleared from this device.", false);
}

StepResult confirmDeletionStep(Account& account, KeyVault& vault, const std::string& email, const std::string& password,
                               const std::string& code) {
    if (!isEmailCode(code)) return shown(codeFormatMessage());
    auto deleted = account.confirmAccountDeletion(email, password, code);
    if (!deleted) return failed(deleted.error(), "Could not confirm the deletion result. Check your account before retrying.");
    vault.forgetKey();
    return toasted("Oxbel account deleted. Your local oxbel remains on this device.", false);
}

std::string signInOffer(const CardState& card) {
    if (card.user || card.mode != "signUp" || card.error != kAccountExistsText) return "";
    return "Sign in instead";
}

void applyStep(CardState& card, const StepResult& result) {
    card.busy.clear();
    card.error = result.error;
    card.info = result.info;
    if (!result.toast.empty()) card.toasts.push_back(result.toast);
    if (result.unlocked) card.unlocked = *result.unlocked;
    if (result.closeChangePassword) {
        card.changingPassword = false;
        card.attempts = 0;
    }
    if (result.closeVerify) {
        card.verifying = false;
        card.pendingPassword = SecretBytes();
    }
}

}  // namespace oxbel::cloud
