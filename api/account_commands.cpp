// The account card's commands. Each step that talks to the sync server runs on a worker thread,
// one at a time; the command answers at once with the card, which shows the step as busy, and
// the page reads the card again until it is idle. The worker touches the device preferences only
// under the session's lock, so it never overlaps a command's use of them.
//
// The server's client serves one thread at a time: a card step, a background sync pass and the
// bank feed's and the receipt viewer's requests (lent through `withCloud`) each hold the cloud lock while they talk to it. Lock order: the session's lock before the card's,
// and the cloud lock before either; nothing holding the card's lock waits for another.

#include <array>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "api/backend_choice.hpp"
#include "api/cloud_sync.hpp"
#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/ledger_session.hpp"
#include "api/receipt_sync.hpp"
#include "api/sync_loop.hpp"
#include "core/cloud/account_card.hpp"
#include "core/cloud/backend_address.hpp"
#include "core/ledger/document.hpp"
#include "core/receipts/receipt_cloud.hpp"
#include "core/sync/sync_pass.hpp"
#include "core/text/text.hpp"
#include "core/text/url.hpp"
#include "core/views/account_card.hpp"
#include "host/http_client.hpp"
#include "host/owner_ports.hpp"
#include "host/secret_store.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::api {

namespace {

// The session's preferences, each call under the session's lock (the worker's way in).
class LockedPreferences : public ports::DevicePreferences {
public:
    // Holds a reference, so the session must outlive this object; AccountService owns the session
    // through a shared pointer, which keeps it alive.
    explicit LockedPreferences(LedgerSession& session) : session_(session) {}
    std::optional<std::string> get(std::string_view key) override {
        std::lock_guard guard(session_.lock);
        return session_.preferences.get(key);
    }
    Status set(std::string_view key, std::string_view value) override {
        std::lock_guard guard(session_.lock);
        return session_.preferences.set(key, value);
    }
    Status remove(std::string_view key) override {
        std::lock_guard guard(session_.lock);
        return session_.preferences.remove(key);
    }

private:
    // Every access goes through session_.lock, so the worker thread and a command never touch the
    // preferences at once.
    LedgerSession& session_;
};

// The server's client and the card, rebuilt whenever the server address changes.
class AccountService : public CloudAccount {
public:
    // preferences_ is built from *session_ and so depends on session_ being declared, and so
    // constructed, before it.
    explicit AccountService(std::shared_ptr<LedgerSession> session)
        : session_(std::move(session)), preferences_(*session_), secrets_(host::deviceSecretStore()) {}
    ~AccountService() override {
        // The background loop stops first, then the worker joins, so no thread is still using the
        // client, the vault or the card when the members below are destroyed.
        loop_.reset();
        joinWorker();
    }

    // At start nothing else of the account has run yet: the stored session is read before the
    // client's first load, which then ends it. Later (the page was reloaded) an idle card ends the
    // session it shows.
    bool endSessionAfterReinstall() override {
        {
            // Two paths: once a client exists, the session is ended by a worker step; before that,
            // a flag asks the first load step to end it.
            std::lock_guard guard(mutex_);
            if (backend_) {
                // Refuses while a step runs or nobody is signed in, so it never queues a second
                // step or signs out an empty session.
                if (!card_.busy.empty() || !card_.user) return false;
                startLocked("signOut", [this] { return endSessionHere(); });
                return true;
            }
            // Set before configureIfNeeded so the load step it may start sees the request; load
            // consumes the flag with std::exchange.
            endSessionOnLoad_ = true;
        }
        configureIfNeeded();
        std::lock_guard guard(mutex_);
        // With no stored session, load has nothing to end, so the request is withdrawn; the return
        // value tells the caller whether a session was held.
        if (!heldSessionOnLoad_) endSessionOnLoad_ = false;
        return heldSessionOnLoad_;
    }

    bool withCloud(const std::function<void(cloud::BackendClient&, cloud::KeyVault&)>& use) override {
        // The cloud lock is taken first, then the session's lock, as the lock order requires; the
        // cloud lock stays held for the whole of `use`.
        std::lock_guard cloud(cloud_);
        {
            std::lock_guard guard(session_->lock);
            configureIfNeeded();
        }
        // False when the client could not be built, for instance while a card step is busy and
        // configuration was skipped.
        if (!backend_) return false;
        use(*backend_, *vault_);
        return true;
    }

    // Called with the session's lock held (a command).
    void configureIfNeeded() {
        std::lock_guard guard(mutex_);
        // Nothing is rebuilt while a step is busy, because the worker uses the current client and
        // card.
        if (backend_ || !card_.busy.empty()) return;
        // Reads the preferences directly rather than through preferences_, since the caller
        // already holds the session's lock and LockedPreferences would lock it again.
        const cloud::BackendConfig config = chosenBackend(session_->preferences);
        http_ = backendHttp(config);
        // The objects are built in dependency order: each one takes references to those made
        // before it (the HTTP client, then the backend client, the vault, the account and the
        // sync).
        backend_ = std::make_unique<cloud::BackendClient>(config, *http_, clock_, *secrets_);
        // The vault gets preferences_, the locking wrapper, because it runs on the worker without
        // the session's lock.
        vault_ = std::make_unique<cloud::KeyVault>(*backend_, *secrets_, preferences_, random_, clock_);
        account_ = std::make_unique<cloud::Account>(*backend_);
        sync_ = std::make_unique<CloudSync>(*backend_, *vault_, *session_);
        // On sign-out the card drops every signed-in dialog and secret (the unlocked flag,
        // password change, two-factor, deletion and its stored password), so nothing carries over
        // to the next user.
        backend_->onSessionChange([this](const std::optional<cloud::User>& user) {
            std::lock_guard g(mutex_);
            card_.user = user;
            if (!user) {
                card_.unlocked = false;
                card_.changingPassword = false;
                card_.twoFactorOpen = false;
                card_.authenticators.clear();
                card_.enrolment.reset();
                card_.deletion.clear();
                card_.deletionPassword = cloud::SecretBytes();
            }
        });
        // The card starts fresh for each new client; loading stays true until the load step
        // finishes, and the background loop waits for that.
        card_ = cloud::CardState{};
        card_.serverConfigured = backend_->config().configured();
        card_.loading = card_.serverConfigured;
        // The lock preference counts as on only when it is exactly "1"; a missing value reads as
        // "0".
        card_.passwordLock = session_->preferences.get(cloud::kLockPreference).value_or("0") == "1";
        card_.lastSync = session_->preferences.get(sync::kLastSyncPreference);
        // Records whether a stored session existed before the first load, which
        // endSessionAfterReinstall reports and load uses to decide whether to end it.
        heldSessionOnLoad_ = card_.serverConfigured && backend_->storedUser().has_value();
        if (card_.serverConfigured) startLocked("load", [this] { return load(); });
    }

    void reconfigure() {
        // Joins before taking any lock, because a running step may still need the cloud lock or
        // the card's lock to finish.
        joinWorker();
        std::lock_guard cloud(cloud_);
        std::lock_guard guard(mutex_);
        // Only sync_ and backend_ are dropped; the empty backend_ makes the next configureIfNeeded
        // rebuild the whole set from the saved address.
        sync_.reset();
        backend_.reset();
    }

    // The background loop, from now until the service goes.
    void startLoop() {
        // The loop's first hook configures the client and allows a pass only for a loaded,
        // signed-in, confirmed user; the second runs the pass under the cloud lock.
        loop_ = std::make_unique<SyncLoop>(session_, SyncLoop::Hooks{[this] { return loopMayRun(); },
                                                                     [this](sync::PassKind kind) { return loopPass(kind); }});
    }

    // A full pass for a card step (the worker holds the cloud lock): the pass's result applied,
    // the last-synced line moved, and the receipt reconcile's summary line, if any.
    struct FullPass {
        PassResult result;
        std::optional<std::string> receiptLine;
    };
    cloud::Outcome<FullPass> fullPass() {
        // The progress callback runs during the pass and updates the card under its lock, so a
        // page reading the card mid-pass sees the running upload count.
        auto pass = sync_->syncPass([this](std::size_t written, std::size_t total) {
            std::lock_guard guard(mutex_);
            card_.progress = "Uploaded " + std::to_string(written) + " of " + std::to_string(total) + " records…";
        });
        if (!pass) {
            // A failed pass may have dropped the key, so the card shows the lock again before the
            // error goes back to the step.
            showLockIfForgotten();
            return pass.error();
        }
        {
            std::lock_guard guard(mutex_);
            card_.lastSync = pass->at;
        }
        // Receipts are reconciled only after a successful pass; the reconcile's summary line rides
        // along with the result for the step's toast.
        return FullPass{*pass, reconcileReceipts(*session_, sync_->backend(), sync_->vault())};
    }

    json::Value view() {
        std::lock_guard guard(mutex_);
        json::Value out = views::accountCardJson(card_);
        // Toasts are cleared once they are read, so each one reaches the page a single time.
        card_.toasts.clear();
        return out;
    }

    template <typename Change>
    json::Value change(Change&& apply) {
        {
            std::lock_guard guard(mutex_);
            // `apply` runs under the card's lock; view() locks again afterwards, so the answer may
            // also show a worker's changes made between the two.
            apply(card_);
        }
        return view();
    }

    // Starts `step` unless another runs; the card tells the page either way.
    json::Value start(std::string name, std::function<cloud::StepResult()> step) {
        {
            std::lock_guard guard(mutex_);
            // When another step is busy, this silently does nothing; the returned card still shows
            // the running step's name, which is how the page learns the request was not started.
            startLocked(std::move(name), std::move(step));
        }
        return view();
    }

    // These hand out the current objects without the card's lock; commands call them after
    // configureIfNeeded, and steps call them on the worker while it holds the cloud lock.
    cloud::Account& account() { return *account_; }
    LedgerSession& session() { return *session_; }
    cloud::KeyVault& vault() { return *vault_; }
    cloud::BackendClient& backend() { return *backend_; }
    std::string pendingEmail() {
        std::lock_guard guard(mutex_);
        return card_.pendingEmail;
    }
    std::string enrolmentFactor() {
        std::lock_guard guard(mutex_);
        return card_.enrolment ? card_.enrolment->factorId : "";
    }
    std::string deletionPassword() {
        std::lock_guard guard(mutex_);
        return std::string(card_.deletionPassword.view());
    }
    std::string signedInEmail() {
        std::lock_guard guard(mutex_);
        return card_.user ? card_.user->email : "";
    }
    cloud::ResetState resetState() {
        std::lock_guard guard(mutex_);
        return card_.reset;
    }
    // Hands out a plain copy of the stored secret; each step that captures it wipes its copy after
    // use.
    std::string pendingPassword() {
        std::lock_guard guard(mutex_);
        return std::string(card_.pendingPassword.view());
    }

private:
    void startLocked(std::string name, std::function<cloud::StepResult()> step) {
        // Marking the card busy under its lock is what makes "one step at a time" hold: a second
        // call finds busy set and returns.
        if (!card_.busy.empty()) return;
        card_.busy = std::move(name);
        // A finished worker is joined before a new thread is assigned, since assigning to a
        // joinable std::thread terminates the program.
        if (worker_.joinable()) worker_.join();
        worker_ = std::thread([this, step = std::move(step)] {
            cloud::StepResult result;
            {
                // The step talks to the server only under the cloud lock, so it never overlaps a
                // loop pass or a withCloud borrower; the card's lock is taken only afterwards,
                // keeping the lock order.
                std::lock_guard cloud(cloud_);
                result = step();
            }
            std::lock_guard guard(mutex_);
            cloud::applyStep(card_, result);
        });
    }

    cloud::StepResult endSessionHere() {
        // Returns an empty result because its card changes come through the session-change
        // callback, not through applyStep.
        cloud::endSessionAfterReinstall(*account_, *vault_);
        return cloud::StepResult{};
    }

    cloud::StepResult load() {
        bool endFirst = false;
        {
            std::lock_guard guard(mutex_);
            // The request is consumed even when no session was held, and the session is ended only
            // when both the request and a held session are present.
            endFirst = std::exchange(endSessionOnLoad_, false) && heldSessionOnLoad_;
        }
        if (endFirst) endSessionHere();
        auto user = backend_->storedUser();
        if (user) {
            // The server's current user replaces the stored one when it answers; otherwise the
            // stored user stays on the card.
            if (auto current = backend_->currentUser()) user = *current;
        }
        // Unlocked only when there is a user and the vault restores a key; signed out always
        // leaves the card locked.
        const bool unlocked = user && vault_->restoreKey().has_value();
        std::lock_guard guard(mutex_);
        card_.loading = false;
        card_.user = user;
        card_.unlocked = unlocked;
        return cloud::StepResult{};
    }

    void joinWorker() {
        if (worker_.joinable()) worker_.join();
    }

    // A pass that found the encryption reset on another device has forgotten the key: the card
    // asks for the password again.
    void showLockIfForgotten() {
        // Runs on the pass's thread, outside the card's lock, and changes the card only when the
        // vault no longer has a key.
        if (vault_->hasKey()) return;
        std::lock_guard guard(mutex_);
        card_.unlocked = false;
    }

    bool loopMayRun() {
        {
            // Configuring needs the session's lock; the card's lock is taken only after it is
            // released, so the two are never held together here.
            std::lock_guard guard(session_->lock);
            configureIfNeeded();
        }
        std::lock_guard guard(mutex_);
        // An unconfirmed email keeps the loop idle, as does an empty emailConfirmedAt field.
        return !card_.loading && card_.user && !card_.user->emailConfirmedAt.empty();
    }

    std::optional<PassResult> loopPass(sync::PassKind kind) {
        std::lock_guard cloud(cloud_);
        // A locked vault or a missing client skips the pass without touching the card.
        if (!sync_ || !sync_->unlocked()) return std::nullopt;
        // A Sync pass both pushes and pulls and moves the last-synced line; a pull leaves that
        // line as it was.
        auto pass = kind == sync::PassKind::Sync ? sync_->syncPass() : sync_->pull();
        if (!pass) {
            // Background failures go only to stderr; the loop retries later, and the card changes
            // only if the key was lost.
            std::cerr << "oxbel: Sync pass failed, will retry: " << pass.error().message << '\n';
            showLockIfForgotten();
            return std::nullopt;
        }
        if (kind == sync::PassKind::Sync) {
            std::lock_guard guard(mutex_);
            card_.lastSync = pass->at;
        }
        // The reconcile's summary line is dropped here; only card steps show it.
        reconcileReceipts(*session_, sync_->backend(), sync_->vault());
        return *pass;
    }

    std::shared_ptr<LedgerSession> session_;
    LockedPreferences preferences_;
    std::unique_ptr<ports::SecretStore> secrets_;
    host::SystemClock clock_;
    host::SystemRandom random_;
    std::unique_ptr<host::CurlHttpClient> http_;
    std::unique_ptr<cloud::BackendClient> backend_;
    std::unique_ptr<cloud::KeyVault> vault_;
    std::unique_ptr<cloud::Account> account_;
    std::unique_ptr<CloudSync> sync_;
    // Lock order: cloud_ before the session's lock and before mutex_.
    std::mutex cloud_;  // held while the server's client is in use
    // Guards card_, worker_ assignment, endSessionOnLoad_ and heldSessionOnLoad_.
    std::mutex mutex_;
    cloud::CardState card_;
    std::thread worker_;
    // Set when the page asks to end a stored session before the client's first load; the load step
    // reads and clears it.
    bool endSessionOnLoad_ = false;
    bool heldSessionOnLoad_ = false;
    std::unique_ptr<SyncLoop> loop_;  // last: it stops before anything it uses goes
};

using Service = std::shared_ptr<AccountService>;

// Extracts one required text argument and hands it to `then`; a missing or non-text argument fails
// the command without touching the card.
Reply withText(const json::Value& args, std::string_view name, const std::function<Reply(const std::string&)>& then) {
    auto value = textArg(args, name);
    if (!value) return Reply::failure(value.error());
    return then(*value);
}

Reply signIn(Service service, const json::Value& args) {
    auto email = textArg(args, "email");
    auto password = textArg(args, "password");
    // Reports the first missing argument, the email before the password.
    if (!email || !password) return Reply::failure(!email ? email.error() : password.error());
    // A local check catches problems without reaching the server: the error is put on the card and
    // no step starts.
    if (auto problem = cloud::signInProblem(*email, *password))
        return service->change([&](cloud::CardState& c) { c.error = *problem; });
    // The step takes its own copies of the credentials, since the command's arguments are gone by
    // the time the worker runs.
    return service->start("signIn", [service, e = *email, p = *password]() mutable {
        cloud::StepResult result = cloud::signInStep(service->account(), service->vault(), e, p);
        cloud::wipe(p);
        return result;
    });
}

Reply signUp(Service service, const json::Value& args) {
    auto email = textArg(args, "email");
    auto password = textArg(args, "password");
    auto confirmation = textArg(args, "confirm");
    auto terms = boolArg(args, "terms");
    // Unlike signIn, any missing argument yields one combined message.
    if (!email || !password || !confirmation || !terms) return Reply::failure("account_sign_up takes email, password, confirm and terms");
    std::optional<std::string> problem;
    json::Value card = service->change([&](cloud::CardState& c) {
        problem = cloud::signUpProblem(c, *email, *password, *confirmation, *terms);
        if (problem) {
            // An empty problem string means refused with no new message, so the card's current
            // error stays.
            if (!problem->empty()) c.error = *problem;
            return;
        }
        c.pendingEmail = std::string(text::trim(*email));
        // The password is kept on the card only for the later verify step, which reads it through
        // pendingPassword.
        c.pendingPassword = cloud::SecretBytes(*password);
        c.verifying = true;
    });
    if (problem) return card;
    // Uses the same trimmed email that was stored as pendingEmail, so verify later sends the
    // matching address.
    return service->start("signUp", [service, e = std::string(text::trim(*email))] {
        return cloud::signUpStep(service->account(), e);
    });
}

Reply verify(Service service, const json::Value& args) {
    return withText(args, "code", [&](const std::string& code) {
        // The pending email and password are captured when the command runs, not when the step
        // runs, so later card changes don't affect this step.
        return Reply(service->start("verify", [service, code, e = service->pendingEmail(), p = service->pendingPassword()]() mutable {
            cloud::StepResult result = cloud::verifyStep(service->account(), service->vault(), e, code, p);
            cloud::wipe(p);
            return result;
        }));
    });
}

Reply changePassword(Service service, const json::Value& args) {
    auto password = textArg(args, "password");
    auto confirmation = textArg(args, "confirm");
    if (!password || !confirmation) return Reply::failure("account_change_password takes password and confirm");
    std::optional<std::string> problem;
    std::string email;
    json::Value card = service->change([&](cloud::CardState& c) {
        if (!c.busy.empty()) {
            // A busy card counts as refused without a message, so no step is started and the card
            // is returned unchanged.
            problem = std::string();
            return;
        }
        problem = cloud::changePasswordProblem(c, *password, *confirmation);
        if (problem && !problem->empty()) c.error = *problem;
        // The email comes from the signed-in user; with nobody signed in it is empty.
        if (!problem) email = c.user ? c.user->email : "";
    });
    if (problem) return card;
    return service->start("changePassword", [service, email, p = *password]() mutable {
        cloud::StepResult result = cloud::changePasswordStep(service->account(), service->vault(), email, p);
        cloud::wipe(p);
        return result;
    });
}

// The steps that must succeed before signing out clears anything: a full pass, so nothing changed
// on this device since the last sync is lost, and every receipt image in the cloud, since the
// images go with the rest. Answers the text that keeps the user signed in.
std::optional<std::string> beforeSignOut(AccountService& service) {
    // The pass runs first; a failure stops before receipts are uploaded, and either failure means
    // sign-out clears nothing.
    auto pass = service.fullPass();
    if (!pass)
        return "Could not sync before signing out, so nothing was cleared: " + sync::syncFailureText(pass.error()) +
               " Try Sync now, then sign out again.";
    if (auto problem = uploadReceiptsBeforeSignOut(service.session(), service.backend(), service.vault()))
        return "Could not upload every receipt before signing out, so nothing was cleared. " + *problem +
               " Try Sync now, then sign out again.";
    // No text means both steps succeeded and sign-out may go on.
    return std::nullopt;
}

// After the encryption was reset the cloud's receipt copies are sealed under the lost key, and
// uploads never overwrite: they go, so the pass's reconcile uploads fresh ones.
cloud::Outcome<std::size_t> reencryptingPass(AccountService& service) {
    // Without a receipt context nothing is removed and no pass runs.
    auto context = receipts::cloudContext(service.backend(), service.vault());
    if (!context) return cloud::CloudError{context.error(), std::nullopt};
    // The old copies must be removed before the pass, because uploads never replace an existing
    // copy.
    if (Status cleared = receipts::removeAllCloudReceipts(service.backend(), *context); !cleared)
        return cloud::CloudError{"Could not remove the receipt copies sealed under the old key (" + cleared.error() + ").",
                                 std::nullopt};
    auto pass = service.fullPass();
    if (!pass) return pass.error();
    // On success reports how many records the pass pushed.
    return pass->result.pushed;
}

cloud::StepResult syncNowStep(AccountService& service) {
    cloud::StepResult result;
    auto pass = service.fullPass();
    // Either outcome ends as a toast; the failure text also comes back as a toast, not as a card
    // error.
    result.toast = pass ? sync::syncedToast(pass->result.counts, pass->result.pushed, pass->receiptLine)
                        : sync::syncFailureText(pass.error());
    return result;
}

Reply forgotPassword(Service service, const json::Value& args) {
    return withText(args, "email", [&](const std::string& email) {
        // A local check of the email puts its error on the card instead of starting a request.
        if (auto problem = cloud::forgotPasswordProblem(email))
            return Reply(service->change([&](cloud::CardState& c) { c.error = *problem; }));
        return Reply(service->start("requestReset", [service, email] { return cloud::requestResetStep(service->account(), email); }));
    });
}

Reply resetPassword(Service service, const json::Value& args) {
    auto code = textArg(args, "code");
    auto password = textArg(args, "password");
    auto confirmation = textArg(args, "confirm");
    auto replaceAnyway = boolArg(args, "replaceAnyway");
    if (!code || !password || !confirmation || !replaceAnyway)
        return Reply::failure("account_reset takes code, password, confirm and replaceAnyway");
    bool ledgerEmpty = false;
    {
        // Whether the ledger is empty is read under the session's lock, after making sure it is
        // loaded; a ledger that is not loaded or has no transactions counts as empty.
        std::lock_guard guard(service->session().lock);
        service->session().ensureLoaded();
        const ledger::LedgerPtr& state = service->session().owner.state();
        ledgerEmpty = !state || ledger::items(state->transactions).empty();
    }
    std::optional<std::string> problem;
    cloud::ResetState reset;
    json::Value card = service->change([&](cloud::CardState& c) {
        // Refuses without a message while busy or when the reset dialog isn't open.
        if (!c.busy.empty() || !c.reset.open) {
            problem = std::string();
            return;
        }
        problem = cloud::resetProblem(c, *code, *password, *confirmation, ledgerEmpty, *replaceAnyway);
        if (problem && !problem->empty()) c.error = *problem;
        // A copy of the reset state is taken under the card's lock so the step works from the
        // values seen at this check.
        reset = c.reset;
    });
    if (problem) return card;
    return service->start("reset", [service, reset, c = *code, p = *password]() mutable {
        cloud::StepResult result = cloud::resetPasswordStep(service->account(), service->vault(), reset.email, c, p,
                                                            reset.codeAccepted, [service] { return reencryptingPass(*service); });
        cloud::wipe(p);
        return result;
    });
}

}  // namespace

std::shared_ptr<CloudAccount> addAccountCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    // The loop starts before any command is registered and runs for as long as the service lives.
    auto service = std::make_shared<AccountService>(session);
    service->startLoop();
    auto add = [&](std::string name, std::function<Reply(Service, const json::Value&)> body) {
        // Each command first configures the client under the session's lock, then runs its body
        // with that lock released, so a body may start steps and take the card's lock.
        table.add(std::move(name), [session, service, body](const json::Value& args) -> Reply {
            {
                std::lock_guard guard(session->lock);
                service->configureIfNeeded();
            }
            return body(service, args);
        });
    };
    add("account_view", [](Service s, const json::Value&) -> Reply { return s->view(); });
    // Works on local text only; the card and the server are not involved.
    add("account_password_rules", [](Service, const json::Value& args) -> Reply {
        return views::passwordRulesJson(optionalTextArg(args, "password").value_or(""),
                                        optionalTextArg(args, "confirm").value_or(""));
    });
    add("account_mode", [](Service s, const json::Value& args) -> Reply {
        return withText(args, "mode", [&](const std::string& mode) {
            return Reply(s->change([&](cloud::CardState& c) {
                // Any mode other than "signUp" becomes "signIn".
                c.mode = mode == "signUp" ? "signUp" : "signIn";
                c.error.clear();
                c.info.clear();
                c.attempts = 0;
                c.verifying = false;
                c.pendingPassword = cloud::SecretBytes();
                c.reset = cloud::ResetState{};
            }));
        });
    });
    add("account_sign_in", signIn);
    add("account_sign_up", signUp);
    add("account_verify", verify);
    add("account_resend", [](Service s, const json::Value&) -> Reply {
        // Resends to the email stored at sign-up, captured now.
        return s->start("resend", [s, e = s->pendingEmail()] { return cloud::resendStep(s->account(), e); });
    });
    add("account_cancel_verify", [](Service s, const json::Value&) -> Reply {
        return s->change([](cloud::CardState& c) {
            c.verifying = false;
            c.pendingPassword = cloud::SecretBytes();
            c.info.clear();
            c.error.clear();
        });
    });
    // The typed password is copied into the step and wiped once the unlock finishes.
    add("account_unlock", [](Service s, const json::Value& args) -> Reply {
        return withText(args, "password", [&](const std::string& password) {
            return Reply(s->start("unlock", [s, p = password]() mutable {
                cloud::StepResult result = cloud::unlockStep(s->vault(), p);
                cloud::wipe(p);
                return result;
            }));
        });
    });
    add("account_sign_out", [](Service s, const json::Value&) -> Reply {
        return s->start("signOut", [s] {
            // signOutStep gets two callbacks: beforeSignOut, whose text keeps the user signed in,
            // and the device clear below.
            return cloud::signOutStep(
                s->account(), s->vault(), [s] { return beforeSignOut(*s); },
                [s] {
                    // The device clear runs on the worker, holding the cloud lock, so taking the
                    // session's lock here follows the lock order.
                    std::lock_guard guard(s->session().lock);
                    s->session().owner.clearUndo();
                    // Undo history is cleared first, then the device data is rebuilt through
                    // ledger::withoutSyncedRecords.
                    return s->session().owner.clearDeviceData(
                        [](const ledger::LedgerPtr& l) { return ledger::withoutSyncedRecords(l); });
                });
        });
    });
    add("account_sync_now", [](Service s, const json::Value&) -> Reply { return s->start("syncNow", [s] { return syncNowStep(*s); }); });
    add("account_forgot", forgotPassword);
    add("account_reset", resetPassword);
    add("account_reset_resend", [](Service s, const json::Value&) -> Reply {
        // The reset email is read from the card when the command runs.
        return s->start("resetResend", [s, e = s->resetState().email] { return cloud::resendResetStep(s->account(), e); });
    });
    add("account_reset_close", [](Service s, const json::Value&) -> Reply {
        return s->change([](cloud::CardState& c) {
            // Ignored while a step is busy, so the dialog cannot close under a running reset.
            if (!c.busy.empty()) return;
            c.reset = cloud::ResetState{};
            c.info.clear();
            c.error.clear();
            c.attempts = 0;
        });
    });
    add("account_change_password_dialog", [](Service s, const json::Value& args) -> Reply {
        auto open = boolArg(args, "open");
        if (!open) return Reply::failure(open.error());
        return s->change([&](cloud::CardState& c) {
            if (!c.busy.empty()) return;
            // Opens only when someone is signed in; any other request closes the dialog.
            c.changingPassword = *open && c.user.has_value();
            c.attempts = 0;
            c.error.clear();
            c.info.clear();
        });
    });
    add("account_change_password", changePassword);
    add("account_two_factor", [](Service s, const json::Value& args) -> Reply {
        auto open = boolArg(args, "open");
        if (!open) return Reply::failure(open.error());
        bool list = false;
        json::Value card = s->change([&](cloud::CardState& c) {
            if (!c.busy.empty()) return;
            c.twoFactorOpen = *open && c.user.has_value();
            c.enrolment.reset();
            c.authenticators.clear();
            c.error.clear();
            c.info.clear();
            // Only an opened dialog triggers the listing step; closing just answers with the card.
            list = c.twoFactorOpen;
        });
        if (!list) return card;
        return s->start("listAuthenticators", [s] { return cloud::listAuthenticatorsStep(s->account()); });
    });
    add("account_two_factor_start", [](Service s, const json::Value&) -> Reply {
        return s->start("startAuthenticator", [s] { return cloud::startAuthenticatorStep(s->account()); });
    });
    add("account_two_factor_verify", [](Service s, const json::Value& args) -> Reply {
        return withText(args, "code", [&](const std::string& code) {
            // The enrolment's factor id is captured now; with no enrolment it is empty.
            return Reply(s->start("verifyAuthenticator", [s, code, id = s->enrolmentFactor()] {
                return cloud::confirmAuthenticatorStep(s->account(), id, code);
            }));
        });
    });
    add("account_two_factor_cancel", [](Service s, const json::Value&) -> Reply {
        return s->change([](cloud::CardState& c) {
            if (!c.busy.empty()) return;
            c.enrolment.reset();
            c.error.clear();
        });
    });
    add("account_two_factor_remove", [](Service s, const json::Value& args) -> Reply {
        return withText(args, "id", [&](const std::string& id) {
            return Reply(s->start("removeAuthenticator", [s, id] { return cloud::removeAuthenticatorStep(s->account(), id); }));
        });
    });
    add("account_deletion", [](Service s, const json::Value& args) -> Reply {
        auto step = textArg(args, "step");
        if (!step) return Reply::failure(step.error());
        return s->change([&](cloud::CardState& c) {
            if (!c.busy.empty()) return;
            // Only "confirm" with a signed-in user enters confirmation; any other step closes it,
            // and the stored password is dropped either way.
            c.deletion = *step == "confirm" && c.user ? "confirm" : "";
            c.deletionPassword = cloud::SecretBytes();
            c.error.clear();
            c.info.clear();
        });
    });
    add("account_deletion_request", [](Service s, const json::Value& args) -> Reply {
        auto email = textArg(args, "email");
        auto password = textArg(args, "password");
        if (!email || !password) return Reply::failure(!email ? email.error() : password.error());
        std::optional<std::string> problem;
        json::Value card = s->change([&](cloud::CardState& c) {
            if (!c.busy.empty()) {
                problem = std::string();
                return;
            }
            problem = cloud::deletionRequestProblem(c, *email, *password);
            if (problem) c.error = *problem;
            else c.deletionPassword = cloud::SecretBytes(*password);
        });
        if (problem) return card;
        return s->start("requestDeletion", [s, e = *email, p = *password]() mutable {
            cloud::StepResult result = cloud::requestDeletionStep(s->account(), e, p);
            cloud::wipe(p);
            return result;
        });
    });
    add("account_deletion_resend", [](Service s, const json::Value&) -> Reply {
        return s->start("requestDeletion", [s, e = s->signedInEmail(), p = s->deletionPassword()]() mutable {
            // With no stored password (it is dropped when the dialog changes or the user signs
            // out) no request is sent, and the card returns to the confirm step with an error.
            cloud::StepResult result = p.empty() ? cloud::StepResult{} : cloud::requestDeletionStep(s->account(), e, p);
            if (p.empty()) {
                result.error = "Enter your app password again before deleting your account.";
                result.deletion = "confirm";
            }
            cloud::wipe(p);
            return result;
        });
    });
    add("account_deletion_confirm", [](Service s, const json::Value& args) -> Reply {
        return withText(args, "code", [&](const std::string& code) {
            return Reply(s->start("confirmDeletion", [s, code, e = s->signedInEmail(), p = s->deletionPassword()]() mutable {
                cloud::StepResult result;
                if (p.empty()) {
                    result.error = "Enter your app password again before deleting your account.";
                    result.deletion = "confirm";
                } else {
                    // The deletion goes ahead only when a stored password is present.
                    result = cloud::confirmDeletionStep(s->account(), s->vault(), e, p, code);
                }
                cloud::wipe(p);
                return result;
            }));
        });
    });
    add("account_set_lock", [](Service s, const json::Value& args) -> Reply {
        auto on = boolArg(args, "on");
        if (!on) return Reply::failure(on.error());
        // Applied immediately on the command thread rather than as a worker step; the card then
        // shows the new state and a one-time toast.
        s->vault().setPasswordLock(*on);
        return s->change([&](cloud::CardState& c) {
            c.passwordLock = *on;
            c.toasts.push_back(*on ? "Password lock on. You’ll unlock each launch. The key is no longer stored on this device."
                                   : "Password lock off. The key stays on this device so sync runs automatically.");
        });
    });
    table.add("account_server", withSession(session, [](LedgerSession& s, const json::Value&) -> Reply {
                  // Shows the stored settings only, not the environment's overrides; missing
                  // values appear as empty strings.
                  return json::Value(json::Object{{"url", s.preferences.get(cloud::kBackendUrlPreference).value_or("")},
                                                  {"anonKey", s.preferences.get(cloud::kBackendKeyPreference).value_or("")}});
              }));
    table.add("account_set_server", [session, service](const json::Value& args) -> Reply {
        auto url = textArg(args, "url");
        auto key = textArg(args, "anonKey");
        if (!url || !key) return Reply::failure(!url ? url.error() : key.error());
        // The address is checked before anything changes, so a bad address leaves the current
        // client in place.
        auto checked = cloud::checkBackendAddress(*url, testLoopbackAllowed());
        if (!checked) return Reply::failure(checked.error());
        // Called before taking the session's lock, because it joins the worker, which may be
        // waiting on that lock through LockedPreferences.
        service->reconfigure();
        std::lock_guard guard(session->lock);
        // Stores the checked form of the address; the next command's configureIfNeeded builds a
        // client from it.
        if (Status saved = session->preferences.set(cloud::kBackendUrlPreference, *checked); !saved) return Reply::failure(saved.error());
        if (Status saved = session->preferences.set(cloud::kBackendKeyPreference, std::string(text::trim(*key))); !saved)
            return Reply::failure(saved.error());
        return json::Value(json::Object{{"url", *checked}});
    });
    return service;
}

}  // namespace oxbel::api
