/*
 * Tests the account card in four parts: the problem checks that run before any request, the step
 * functions that drive Account and KeyVault against a scripted server and return a StepResult,
 * applyStep, which folds a StepResult into a CardState, and views::accountCardJson, which renders
 * the card. CardRig wires one BackendClient to the scripted server, a fake clock and in-memory
 * secrets, and both Account and KeyVault are built on it. A sign-in through the account is
 * therefore what the vault sees when it stores or forgets a key. Routes are added with on().
 * Inserting a route at the front of routes makes it answer ahead of those already there, which the
 * tests use to change a reply partway through.
 */
#include "core/cloud/account_card.hpp"

#include <gtest/gtest.h>

#include "core/views/account_card.hpp"
#include "tests/core/cloud/cloud_fakes.hpp"

namespace oxbel::cloud {
namespace {

// Members are initialised in declaration order. backend needs server, clock and secrets, which are
// declared above it, and account and vault need backend.
struct CardRig {
    testing::ScriptedServer server;
    oxbel::testing::FakeClock clock;
    testing::MemorySecrets secrets;
    testing::MemoryPreferences preferences;
    oxbel::testing::CountingRandom random;
    BackendClient backend{BackendConfig{testing::ScriptedServer::kBase, "anon"}, server, clock, secrets};
    Account account{backend};
    KeyVault vault{backend, secrets, preferences, random, clock};
};

TEST(AccountCard, ChecksBeforeSendingAnything) {
    CardState card;
    // An email made only of blanks counts as missing.
    EXPECT_EQ(signInProblem(" ", "pw"), "Enter your email and password.");
    EXPECT_FALSE(signInProblem("a@b.c", "pw"));

    // A null problem means the form is ready to send. An empty problem means a password rule
    // failed, which also counts an attempt: a short password or a confirmation that does not match
    // gives 1. A missing email or an unticked box gives a message without counting an attempt.
    struct Row { const char* email; const char* password; const char* confirmation; bool terms; const char* problem; int attempts; };
    const Row rows[] = {
        {"a@b.c", "short", "short", true, "", 1},
        {"a@b.c", "Abcdef1!", "Abcdef1?", true, "", 1},
        {"", "Abcdef1!", "Abcdef1!", true, "Enter your email and password.", 0},
        {"a@b.c", "Abcdef1!", "Abcdef1!", false, "Tick the box to agree to the Terms and Privacy Policy.", 0},
        {"a@b.c", "Abcdef1!", "Abcdef1!", true, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.password);
        CardState fresh;
        auto problem = signUpProblem(fresh, row.email, row.password, row.confirmation, row.terms);
        // Every row checks whether a problem exists. The text is compared only when a message is
        // expected.
        EXPECT_EQ(problem.has_value(), row.problem != nullptr);
        if (problem && row.problem) {
            EXPECT_EQ(*problem, row.problem);
        }
        EXPECT_EQ(fresh.attempts, row.attempts);
    }
}

TEST(AccountCard, StepsShowPlainTextsAndSendNothingWhenTheyCannotRun) {
    CardRig rig;
    // An empty password is refused before the vault is asked.
    EXPECT_EQ(unlockStep(rig.vault, "").error, "Enter your password to unlock.");
    // These callbacks fail the test if they are called, proving that signing out while locked
    // neither syncs nor clears anything.
    const auto neverSyncs = []() -> std::optional<std::string> {
        ADD_FAILURE() << "a locked device never syncs before signing out";
        return std::nullopt;
    };
    const auto neverClears = [] {
        ADD_FAILURE() << "a locked device clears nothing";
        return true;
    };
    EXPECT_EQ(signOutStep(rig.account, rig.vault, neverSyncs, neverClears).error,
              "Unlock first so this device can sync before signing out. Otherwise anything changed since the last sync "
              "would be lost.");
    // A five-digit code is refused locally because eight digits are required.
    EXPECT_EQ(verifyStep(rig.account, rig.vault, "a@b.c", "12345", "Abcdef1!").error,
              "Enter the 8-digit code from your email.");
    // None of the three refusals above sent a request.
    EXPECT_TRUE(rig.server.sent.empty());

    // No route is scripted, so the sign-in request gets no answer and the step reports the
    // connection text rather than a server message.
    const StepResult unreachable = signInStep(rig.account, rig.vault, "a@b.c", "Abcdef1!");
    EXPECT_EQ(unreachable.error, "Could not reach the server. Check your connection and try again.");
    EXPECT_EQ(rig.server.sent.size(), 1u) << "an unanswered sign-in never sends the typed password";
}

TEST(AccountCard, AFinishedStepUpdatesTheCardAndItsViewKeepsNoPassword) {
    CardState card;
    card.busy = "verify";
    card.verifying = true;
    card.pendingPassword = SecretBytes("Abcdef1!");
    StepResult done;
    done.toast = "Account verified.";
    done.unlocked = true;
    done.closeVerify = true;
    // applyStep clears busy, takes unlocked from the result, closes the verify dialog and empties
    // the pending password.
    applyStep(card, done);
    EXPECT_EQ(card.busy, "");
    EXPECT_TRUE(card.unlocked);
    EXPECT_FALSE(card.verifying);
    EXPECT_EQ(card.pendingPassword.size(), 0u);

    card.error = "Signed in, but encryption setup failed: Wrong password. Could not unlock your encrypted data.";
    card.pendingPassword = SecretBytes("Abcdef1!");
    const json::Value view = views::accountCardJson(card);
    // The error is split after its first sentence into first and rest.
    EXPECT_EQ(view["error"]["first"].asString(), "Signed in, but encryption setup failed: Wrong password.");
    EXPECT_EQ(view["error"]["rest"].asString(), "Could not unlock your encrypted data.");
    // The toast from the applied step stays on the card and is rendered.
    EXPECT_EQ(view["toasts"].asArray().size(), 1u);
    // Searching the whole serialised view for the password proves that no field carries it, even
    // though the card still holds it.
    EXPECT_EQ(json::stringify(view).find("Abcdef1!"), std::string::npos);
}

// A rig whose user u1 is signed in with its key unlocked (made on first unlock).
void signInAndUnlock(CardRig& rig) {
    // crypto_meta answers with an empty list, so unlockOrCreateKey finds no stored key, makes one
    // and posts it. The logout route is there for tests that sign out later.
    rig.server.on("POST", "/auth/v1/token", 200, testing::sessionReply("u1"));
    rig.server.on("GET", "/auth/v1/user", 200, R"({"id":"u1","email":"ann@example.com"})");
    rig.server.on("GET", "/rest/v1/crypto_meta", 200, "[]");
    rig.server.on("POST", "/rest/v1/crypto_meta", 201, "");
    rig.server.on("POST", "/auth/v1/logout", 204, "");
    ASSERT_TRUE(rig.account.signIn("ann@example.com", "Abcdef1!"));
    ASSERT_TRUE(rig.vault.unlockOrCreateKey("Abcdef1!"));
}

TEST(AccountCard, ConfirmedDeletionForgetsTheKeyOnThisDevice) {
    CardRig rig;
    signInAndUnlock(rig);
    // A failed ASSERT inside the helper only returns from the helper, so the test must check for a
    // fatal failure itself before going on.
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(rig.secrets.entries.contains("oxbel_e2ee_key_u1"));

    // The delete function refuses with 403, and the server's own error text is passed through
    // unchanged.
    rig.server.on("POST", "/functions/v1/delete-account", 403, R"({"error":"That code was rejected."})");
    EXPECT_EQ(confirmDeletionStep(rig.account, rig.vault, "ann@example.com", "Abcdef1!", "12345678").error,
              "That code was rejected.");
    EXPECT_TRUE(rig.vault.hasKey()) << "a refused deletion keeps the key";

    // Putting the 200 route ahead of the 403 one makes the next delete request succeed.
    rig.server.routes.insert(rig.server.routes.begin(),
                             {"POST", "/functions/v1/delete-account", [](const ports::HttpRequest&) {
                                  return ports::HttpResponse{200, {}, R"({"ok":true,"deleted":true})"};
                              }});
    const StepResult deleted = confirmDeletionStep(rig.account, rig.vault, "ann@example.com", "Abcdef1!", "12345678");
    EXPECT_EQ(deleted.toast, "Oxbel account deleted. Your local oxbel remains on this device.");
    // A confirmed deletion drops the key from the vault and from the secrets store, and forgets
    // the stored user.
    EXPECT_FALSE(rig.vault.hasKey());
    EXPECT_FALSE(rig.secrets.entries.contains("oxbel_e2ee_key_u1"));
    EXPECT_FALSE(rig.backend.storedUser());
}

TEST(AccountCard, ChangingThePasswordNeedsTheRulesAndAnUnlockedKey) {
    CardState card;
    // The password rules are checked before the unlock state. A failed rule gives an empty problem
    // and counts an attempt.
    EXPECT_EQ(changePasswordProblem(card, "short", "short"), std::string());
    EXPECT_EQ(card.attempts, 1);
    EXPECT_EQ(changePasswordProblem(card, "Abcdef1!", "Abcdef1!"),
              "Unlock your data first. The encryption key must be re-wrapped.");
    card.unlocked = true;
    EXPECT_FALSE(changePasswordProblem(card, "Abcdef1!", "Abcdef1!"));
}

TEST(AccountCard, ChangedPasswordRewrapsTheKeyOrSaysToPressAgain) {
    CardRig rig;
    rig.server.on("POST", "/auth/v1/token", 200, testing::sessionReply("u1"));
    rig.server.on("GET", "/auth/v1/user", 200, R"({"id":"u1","email":"ann@example.com"})");
    rig.server.on("GET", "/rest/v1/crypto_meta", 200, "[]");
    rig.server.on("POST", "/rest/v1/crypto_meta", 201, "");
    ASSERT_TRUE(rig.account.signIn("ann@example.com", "Abcdef1!"));
    ASSERT_TRUE(rig.vault.unlockOrCreateKey("Abcdef1!"));

    // The server refuses with 422. Its message is followed by advice to press again, covering the
    // case where the password changed but re-wrapping did not finish. The dialog stays open.
    rig.server.on("PUT", "/auth/v1/user", 422, R"({"msg":"New password should be different from the old password."})");
    const StepResult refused = changePasswordStep(rig.account, rig.vault, "ann@example.com", "Ghijkl2?");
    EXPECT_EQ(refused.error, "New password should be different from the old password. If the password changed but "
                             "re-wrapping failed, press Change password again to finish.");
    EXPECT_FALSE(refused.closeChangePassword);

    // This route also checks that the typed new password does not appear in the request body.
    rig.server.routes.insert(rig.server.routes.begin(), {"PUT", "/auth/v1/user", [](const ports::HttpRequest& request) {
                                                             EXPECT_EQ(request.body.find("Ghijkl2?"), std::string::npos)
                                                                 << "only the derived secret is sent";
                                                             return ports::HttpResponse{200, {}, R"({"id":"u1"})"};
                                                         }});
    // Counting crypto_meta posts before and after the call shows whether the key was written
    // again.
    const std::size_t before = rig.server.sentTo("POST", "/rest/v1/crypto_meta").size();
    const StepResult changed = changePasswordStep(rig.account, rig.vault, "ann@example.com", "Ghijkl2?");
    EXPECT_EQ(changed.error, "");
    EXPECT_EQ(changed.toast, "Password changed. Your encrypted data is re-wrapped, no re-upload needed.");
    EXPECT_TRUE(changed.closeChangePassword);
    EXPECT_EQ(rig.server.sentTo("POST", "/rest/v1/crypto_meta").size(), before + 1)
        << "the key is stored again under the new password";

    CardState card;
    card.changingPassword = true;
    card.attempts = 2;
    card.busy = "changePassword";
    // On success, applyStep closes the dialog, resets the attempt count and adds the toast.
    applyStep(card, changed);
    EXPECT_FALSE(card.changingPassword);
    EXPECT_EQ(card.attempts, 0);
    EXPECT_EQ(card.toasts.size(), 1u);
}

TEST(AccountCard, OffersSigningInOnlyWhenASignUpFindsTheAccountExists) {
    CardState card;
    card.mode = "signUp";
    card.error = "There is already an account with that email.";
    // The offer appears only in sign-up mode and only when the error is the one about an existing
    // account.
    EXPECT_EQ(signInOffer(card), "Sign in instead");
    EXPECT_EQ(views::accountCardJson(card)["signInOffer"].asString(), "Sign in instead");
    card.error = "That code was rejected.";
    EXPECT_EQ(signInOffer(card), "");
    card.error = "There is already an account with that email.";
    card.mode = "signIn";
    EXPECT_EQ(signInOffer(card), "");
}

TEST(AccountCard, TwoFactorShowsOnlyAnSvgImageAndListsOnlyVerifiedFactors) {
    CardRig rig;
    // Codes must be exactly six digits. Both five digits and a code containing a letter are
    // refused without a request.
    EXPECT_EQ(confirmAuthenticatorStep(rig.account, "f1", "12345").error, "Enter the 6-digit code from your app.");
    EXPECT_EQ(confirmAuthenticatorStep(rig.account, "f1", "12a456").error, "Enter the 6-digit code from your app.");
    EXPECT_TRUE(rig.server.sent.empty());

    rig.server.on("POST", "/auth/v1/token", 200, testing::sessionReply("u1"));
    ASSERT_TRUE(rig.account.signIn("ann@example.com", "Abcdef1!"));
    rig.server.on("POST", "/auth/v1/factors/f1/challenge", 200, R"({"id":"c1"})");
    rig.server.on("POST", "/auth/v1/factors/f1/verify", 200, testing::sessionReply("u1"));
    // The enrolment reply carries raw SVG markup, not an SVG data URL, so the step empties qrImage
    // while passing the secret through.
    rig.server.on("POST", "/auth/v1/factors", 200,
                  R"({"id":"f1","totp":{"qr_code":"<svg onload=\"x()\"></svg>","secret":"JBSWY3DPEHPK3PXP"}})");
    // Only f1 is verified, so the list returned after confirming has a single entry.
    rig.server.on("GET", "/auth/v1/factors", 200,
                  R"([{"id":"f0","status":"unverified","friendly_name":""},{"id":"f1","status":"verified","friendly_name":"Phone"}])");

    const StepResult started = startAuthenticatorStep(rig.account);
    ASSERT_TRUE(started.enrolment);
    EXPECT_EQ(started.enrolment->secret, "JBFHX9CSUMMI2IFV");
    EXPECT_EQ(started.enrolment->qrImage, "") << "markup that is not an SVG data URL is never shown";

    // Blanks around the code are trimmed before it is checked.
    const StepResult on = confirmAuthenticatorStep(rig.account, "f1", " 123456 ");
    EXPECT_EQ(on.error, "");
    EXPECT_EQ(on.toast, "Two-factor authentication is on.");
    EXPECT_TRUE(on.endEnrolment);
    ASSERT_TRUE(on.authenticators);
    ASSERT_EQ(on.authenticators->size(), 1u);
    EXPECT_EQ((*on.authenticators)[0].id, "f1");

    CardState card;
    card.enrolment = started.enrolment;
    // endEnrolment drops the enrolment from the card, so the secret is no longer in the view.
    applyStep(card, on);
    EXPECT_FALSE(card.enrolment);
    // A verified factor is labelled with its friendly name in brackets.
    EXPECT_EQ(views::accountCardJson(card)["authenticators"].asArray()[0]["label"].asString(), "Authenticator app (Phone)");
    EXPECT_EQ(json::stringify(views::accountCardJson(card)).find("JBFHX9CSUMMI2IFV"), std::string::npos);
}

TEST(AccountCard, DeletionAsksForTheSignedInEmailAndAPassword) {
    CardState card;
    // The signed-in email has mixed case. The check trims blanks and ignores case, and it refuses
    // a different address.
    card.user = User{"u1", "Ann@Example.com", "2026-01-01"};
    EXPECT_EQ(deletionRequestProblem(card, "ann@example.com", ""), "Enter your account email and app password.");
    EXPECT_EQ(deletionRequestProblem(card, " ", "Abcdef1!"), "Enter your account email and app password.");
    EXPECT_EQ(deletionRequestProblem(card, "bob@example.com", "Abcdef1!"),
              "Enter the email address shown on your Oxbel account.");
    EXPECT_FALSE(deletionRequestProblem(card, " ANN@example.com ", "Abcdef1!"));

    card.deletion = "code";
    card.deletionPassword = SecretBytes("Abcdef1!");
    // The view omits the deletion password even while a code is being awaited.
    EXPECT_EQ(json::stringify(views::accountCardJson(card)).find("Abcdef1!"), std::string::npos);
    StepResult deleted;
    deleted.deleted = true;
    // A finished deletion clears both the deletion state and the held password.
    applyStep(card, deleted);
    EXPECT_EQ(card.deletion, "");
    EXPECT_EQ(card.deletionPassword.size(), 0u);
}


TEST(AccountCard, SignOutClearsNothingUnlessThePreSyncSucceeded) {
    CardRig rig;
    signInAndUnlock(rig);
    if (::testing::Test::HasFatalFailure()) return;
    int clears = 0;
    // clear(removed) builds a clear callback that counts its calls and reports whether every file
    // was removed.
    const auto clear = [&](bool removed) {
        return [&clears, removed] {
            ++clears;
            return removed;
        };
    };
    const std::string kept = "Could not sync before signing out, so nothing was cleared: Sync failed: x. Try Sync now, then sign out again.";
    // The pre-sync returns an error text, so the step stops: nothing is cleared, the key is kept
    // and no logout is sent.
    const StepResult stayed = signOutStep(rig.account, rig.vault, [&] { return std::optional<std::string>(kept); }, clear(true));
    EXPECT_EQ(stayed.error, kept);
    EXPECT_EQ(clears, 0);
    EXPECT_TRUE(rig.vault.hasKey());
    EXPECT_TRUE(rig.server.sentTo("POST", "/auth/v1/logout").empty()) << "the user stays signed in";

    // The pre-sync returns nothing, meaning success, so sign-out goes ahead. The clear reports
    // false, which produces the partial-removal toast, and the key is forgotten.
    const StepResult out = signOutStep(rig.account, rig.vault, [] { return std::optional<std::string>(); }, clear(false));
    EXPECT_EQ(out.toast, "Signed out, but some receipt files or backups could not be removed from this device. Try "
                         "Settings → Data, or sign in and out again.");
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(rig.vault.hasKey());
    EXPECT_EQ(out.unlocked, false);
}

TEST(AccountCard, ResetChecksTheCodeThePairAndAnEmptyLedger) {
    EXPECT_EQ(forgotPasswordProblem("  "), "Enter your email first, then reset.");
    EXPECT_FALSE(forgotPasswordProblem("ann@example.com"));
    struct Row {
        const char* name;
        bool codeAccepted;
        const char* code;
        const char* password;
        bool ledgerEmpty;
        bool replaceAnyway;
        std::optional<std::string> problem;
        bool warning;
        int attempts;
    };
    // A missing problem means the reset can run, and an empty one means a password rule failed,
    // which counts an attempt. An empty ledger without replaceAnyway sets the warning instead of
    // counting an attempt. Once the code has been accepted, an empty code is allowed.
    const Row rows[] = {
        {"short code", false, "12345", "Abcdef1!", false, false, "Enter the 8-digit code from your email.", false, 0},
        {"accepted code is not asked again", true, "", "Abcdef1!", false, false, std::nullopt, false, 0},
        {"rule unmet", false, "12345678", "short", false, false, "", false, 1},
        {"empty ledger asks first", false, "12345678", "Abcdef1!", true, false, "", true, 0},
        {"replace anyway", false, "12345678", "Abcdef1!", true, true, std::nullopt, false, 0},
        {"ready", false, "12345678", "Abcdef1!", false, false, std::nullopt, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CardState card;
        card.reset.open = true;
        card.reset.codeAccepted = row.codeAccepted;
        // The same password is passed as both the new password and its confirmation.
        EXPECT_EQ(resetProblem(card, row.code, row.password, row.password, row.ledgerEmpty, row.replaceAnyway), row.problem);
        EXPECT_EQ(card.reset.warning, row.warning);
        EXPECT_EQ(card.attempts, row.attempts);
    }
}

TEST(AccountCard, ResetReEncryptsOrSaysTheCodeIsNotNeededAgain) {
    CardRig rig;
    rig.server.on("POST", "/auth/v1/verify", 200, testing::sessionReply("u1"));
    rig.server.on("PUT", "/auth/v1/user", 200, R"({"id":"u1"})");
    rig.server.on("GET", "/auth/v1/user", 200, R"({"id":"u1","email":"ann@example.com"})");
    rig.server.on("DELETE", "/rest/v1/records", 204, "");
    rig.server.on("DELETE", "/rest/v1/user_settings", 204, "");
    rig.server.on("POST", "/rest/v1/crypto_meta", 201, "");
    // This full pass reports a timeout, so the reset fails after the server has already acted.
    const FullPass failing = [] { return Outcome<std::size_t>(cloudError("Connection timed out")); };
    const StepResult broken =
        resetPasswordStep(rig.account, rig.vault, "ann@example.com", "12345678", "Ghijkl2?", false, failing);
    // The code was verified and the cloud records were deleted before the pass failed. The text
    // therefore says the new password is now in force and that pressing again skips the code, and
    // resetCodeAccepted carries that to the card.
    EXPECT_EQ(broken.error, "Could not reach the server. Check your connection and try again. Sign in with the NEW "
                            "password from now on. Press Finish reset again to re-encrypt. The emailed code is not "
                            "needed a second time.");
    EXPECT_TRUE(broken.resetCodeAccepted);
    EXPECT_EQ(rig.server.sentTo("POST", "/auth/v1/verify").size(), 1u);
    EXPECT_EQ(rig.server.sentTo("DELETE", "/rest/v1/records").size(), 1u) << "the old cloud copy is gone";

    const FullPass pushing = [] { return Outcome<std::size_t>(std::size_t{42}); };
    // The second run passes an empty code with the accepted flag set. Verify is not called again,
    // and the record count from the pass appears in the toast.
    const StepResult done = resetPasswordStep(rig.account, rig.vault, "ann@example.com", "", "Ghijkl2?", true, pushing);
    EXPECT_EQ(done.error, "");
    EXPECT_EQ(done.toast, "Password reset · cloud copy re-encrypted from this device (42 records).");
    EXPECT_EQ(rig.server.sentTo("POST", "/auth/v1/verify").size(), 1u) << "an accepted code is not sent again";
    EXPECT_TRUE(rig.vault.hasKey());

    CardState card;
    card.reset = ResetState{true, "ann@example.com", false, false};
    card.busy = "reset";
    // A failed reset keeps the dialog open with the code marked accepted. A finished one closes
    // the dialog and marks the card unlocked.
    applyStep(card, broken);
    EXPECT_TRUE(card.reset.open);
    EXPECT_TRUE(card.reset.codeAccepted);
    applyStep(card, done);
    EXPECT_FALSE(card.reset.open);
    EXPECT_TRUE(card.unlocked);
}

TEST(AccountCard, ARefusedResetCodeKeepsEverything) {
    CardRig rig;
    // A 403 on verify stops the step before the full pass and before any cloud data is deleted.
    rig.server.on("POST", "/auth/v1/verify", 403, R"({"msg":"Token has expired or is invalid"})");
    bool pushed = false;
    const StepResult refused = resetPasswordStep(rig.account, rig.vault, "ann@example.com", "12345678", "Ghijkl2?", false, [&] {
        pushed = true;
        return Outcome<std::size_t>(std::size_t{0});
    });
    EXPECT_FALSE(refused.resetCodeAccepted);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(pushed);
    EXPECT_TRUE(rig.server.sentTo("DELETE", "/rest/v1/records").empty()) << "nothing in the cloud is deleted";
}

}  // namespace
}  // namespace oxbel::cloud
