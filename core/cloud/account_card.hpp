#pragma once
// The account card at the foot of Settings › Accounts: what it shows, what each button checks
// before anything is sent, and what each finished step leaves behind.
//
// Invariants:
// - A check that fails sends nothing and keeps every field; a step's failure is shown through
//   `friendlyError` with that step's fallback.
// - The pending password of a sign-up waits in `SecretBytes` only until the code is verified or
//   the verify section is cancelled; no password is ever part of the view.
// - `busy` names the one step running; while it runs no other step starts.
// - Steps run on a worker (they block on the network); `finish…` functions are pure.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/cloud/account.hpp"
#include "core/cloud/crypto.hpp"
#include "core/cloud/key_vault.hpp"

namespace oxbel::cloud {

// A verified authenticator factor as the two-factor dialog lists it.
struct Authenticator {
    std::string id;
    std::string friendlyName;
};

// An authenticator enrolment under way: the QR image (an SVG data URL) and the key to type in.
// Held only while the dialog shows it.
struct Enrolment {
    std::string factorId;
    std::string qrImage;
    std::string secret;
};

// The forgotten-password section of the signed-out card. Once the e-mailed code was accepted, a
// retry skips it and repeats only the re-encryption.
struct ResetState {
    bool open = false;
    std::string email;
    bool codeAccepted = false;
    bool warning = false;  // the empty-ledger question is showing
};

struct CardState {
    bool serverConfigured = false;
    bool loading = true;
    std::optional<User> user;
    bool unlocked = false;
    bool passwordLock = false;
    std::string mode = "signIn";  // or "signUp"
    std::string busy;             // the running step's name, empty when idle
    std::string error;
    std::string info;
    bool verifying = false;  // the sign-up's code section is open
    std::string pendingEmail;
    SecretBytes pendingPassword;
    int attempts = 0;          // submits of the password pair with a rule unmet
    bool changingPassword = false;  // the change-password dialog is open
    bool twoFactorOpen = false;     // the two-factor dialog is open
    std::vector<Authenticator> authenticators;
    std::optional<Enrolment> enrolment;
    std::string deletion;           // "", "confirm" (step one) or "code" (step two)
    SecretBytes deletionPassword;   // step one's password, until deleted or the page closes
    std::vector<std::string> toasts;  // taken by the page on its next read
    ResetState reset;
    std::optional<std::string> lastSync;  // the time of the last full pass ("oxbel_last_sync")
    std::string progress;                 // the running pass's progress, empty when none
};

// What a finished step changes.
struct StepResult {
    std::string error;
    std::string info;
    std::string toast;
    std::optional<bool> unlocked;
    bool closeVerify = false;
    bool closeChangePassword = false;
    std::optional<std::vector<Authenticator>> authenticators;  // listed again
    std::optional<Enrolment> enrolment;                       // an enrolment started
    bool endEnrolment = false;
    std::string deletion;  // the deletion page's next step, when it changes
    bool deleted = false;
    std::optional<bool> resetOpen;  // the reset section opens (with `resetEmail`) or closes
    std::string resetEmail;
    bool resetCodeAccepted = false;
    std::optional<std::string> lastSync;
};

// A full sync pass from the caller's side: the number of record rows it pushed, or its failure.
using FullPass = std::function<Outcome<std::size_t>()>;

// Checks made before a step starts: the text to show, or none when the step may run.
std::optional<std::string> signInProblem(const std::string& email, const std::string& password);
// Sign-up: an unmet password rule counts an attempt and shows nothing (the checklist speaks).
std::optional<std::string> signUpProblem(CardState& card, const std::string& email, const std::string& password,
                                         const std::string& confirmation, bool termsTicked);

// Change password: an unmet rule counts an attempt and shows nothing; a locked key cannot be re-wrapped.
std::optional<std::string> changePasswordProblem(CardState& card, const std::string& password,
                                                 const std::string& confirmation);

// Deletion step one: the text to show, or none when the code may be requested.
std::optional<std::string> deletionRequestProblem(const CardState& card, const std::string& email,
                                                  const std::string& password);

// The steps, run on a worker.
StepResult signInStep(Account& account, KeyVault& vault, const std::string& email, const std::string& password);
StepResult signUpStep(Account& account, const std::string& email);
StepResult verifyStep(Account& account, KeyVault& vault, const std::string& email, const std::string& code,
                      const std::string& password);
StepResult resendStep(Account& account, const std::string& email);
StepResult unlockStep(KeyVault& vault, const std::string& password);
// Sets the new password, then re-wraps the data key under it; pressing again after a failed
// re-wrap repeats both (setting the same password again is harmless).
StepResult changePasswordStep(Account& account, KeyVault& vault, const std::string& email,
                              const std::string& newPassword);
// Two-factor: list the verified authenticators, start an enrolment, confirm it with the app's
// 6-digit code, and remove one.
StepResult listAuthenticatorsStep(Account& account);
StepResult startAuthenticatorStep(Account& account);
StepResult confirmAuthenticatorStep(Account& account, const std::string& factorId, const std::string& code);
StepResult removeAuthenticatorStep(Account& account, const std::string& factorId);
// Signing out: nothing happens while locked; `beforeSignOut` (the pre-sign-out pass) answers the
// text that keeps the user signed in, or none; only then is the session ended, the key forgotten
// and `clearDevice` run, which answers whether every file went.
StepResult signOutStep(Account& account, KeyVault& vault, const std::function<std::optional<std::string>()>& beforeSignOut,
                       const std::function<bool()>& clearDevice);

// The forgotten password. "Forgot password?" needs the e-mail first.
std::optional<std::string> forgotPasswordProblem(const std::string& email);
StepResult requestResetStep(Account& account, const std::string& email);
StepResult resendResetStep(Account& account, const std::string& email);
// "Reset password": the text to show (empty: the checklist or the warning speaks), or none when
// the step may run. On a device whose ledger has no transactions the first press raises the
// warning instead, unless `replaceAnyway`.
std::optional<std::string> resetProblem(CardState& card, const std::string& code, const std::string& password,
                                        const std::string& confirmation, bool ledgerEmpty, bool replaceAnyway);
// Verifies the code (unless it was accepted before), makes a new data key under the new password
// (the cloud copy made under the old one is deleted) and re-uploads this device's ledger by `pass`.
StepResult resetPasswordStep(Account& account, KeyVault& vault, const std::string& email, const std::string& code,
                             const std::string& newPassword, bool codeAccepted, const FullPass& pass);
StepResult requestDeletionStep(Account& account, const std::string& email, const std::string& password);
// The deletion's last step: once the server confirms, this device forgets the account's key too.
StepResult confirmDeletionStep(Account& account, KeyVault& vault, const std::string& email, const std::string& password,
                               const std::string& code);

// The button offered under a sign-up refused because the e-mail already has an account, which
// switches to signing in with that e-mail; empty when there is none to offer.
std::string signInOffer(const CardState& card);

// The card with a step's result applied.
void applyStep(CardState& card, const StepResult& result);

}  // namespace oxbel::cloud
