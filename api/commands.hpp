#pragma once
// Every command the page may call, in one table that the window's bridge and browser mode share.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "api/command_table.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/ports/http_client.hpp"
#include "host/device_prefs.hpp"
#include "host/record_store.hpp"

namespace oxbel::cloud {
class BackendClient;
class KeyVault;
}

namespace oxbel::api {

class UpdateService;
class ConnectionCredentials;  // api/connection_credentials.hpp

// The host's services every command shares: one record-store connection and one set of device
// preferences, used one command at a time under `lock`, so the ledger owner and the host
// commands never see two versions of either.
struct HostServices {
    explicit HostServices(const std::filesystem::path& dataDir) : store(dataDir), preferences(dataDir) {}
    std::mutex lock;
    host::RecordStore store;
    host::DevicePrefs preferences;
    // Made by the update commands when the table has them; null in headless runs.
    std::shared_ptr<UpdateService> updates;
};

struct Context {
    std::filesystem::path dataDir;
    // Shows a text as a toast on the page; unset, toasts go to `errors`.
    std::function<void(std::string_view text)> toast = {};
    // Made by makeCommandTable when absent; the add functions make their own when called alone.
    std::shared_ptr<HostServices> services = {};
    // Where the owner's notices go when no page listens; standard error when null.
    std::ostream* errors = nullptr;
    // Hands an address to the system to open (the default browser, the mail program); unset,
    // nothing is opened and the command says so.
    std::function<Status(const std::string& address)> openAddress = {};
};

// The context's shared services, or new ones for a table built piece by piece.
std::shared_ptr<HostServices> servicesOf(const Context& context);

// The sixteen host commands (record store and file services).
void addHostCommands(CommandTable& table, const Context& context);

// The device preferences (host/device_prefs.hpp): pref_get and pref_set, and the device's look
// (apply_stored_appearance, set_theme, set_style, set_accent, set_accent_hue).
void addPreferenceCommands(CommandTable& table, const Context& context);

class LedgerSession;  // api/ledger_session.hpp: the ledger owner and the services its commands use

// The ledger owner (core/owner): its state, undo, redo, and the full backup's export and restore.
void addOwnerCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The Overview's and the Budget caps screen's view models, and the changes they make.
void addDashboardCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);
// The insights screen, its window and Day/Week choice, the answers about recurring payments, and
// the Overview's daily insight.
void addInsightsCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The transactions screen's and the editor's view models and actions, with a view-state store of
// their own (see transaction_commands.cpp).
void addTransactionCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The statement import dialog and the transfer review.
void addImportCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The triage deck and the categorising deck.
void addReviewCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The export dialog: its view model and saving a report (export_dialog, export_save).
void addExportCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The year in review and the Insights card that opens it (year_review, year_review_card).
void addYearReviewCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The Settings screen's grid (settings_view).
void addSettingsCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);
// The tax screen: its view, report bodies and files, and assigning profiles through its gate.
void addTaxCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);
// The loans screen: its view, schedules and their files, the loan form, the calculator.
void addLoanCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The Investments & Savings screen; prices are fetched with `quotes` from `hosts`, one holding at
// a time on a thread of their own.
void addInvestmentCommands(CommandTable& table, std::shared_ptr<LedgerSession> session,
                           std::shared_ptr<ports::HttpClient> quotes, std::vector<std::string> hosts);

// The Settings sections that edit the ledger's lists: profiles, hospital cover, categories, aliases.
void addSettingsListCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The Accounts section of Settings (banks, accounts, deleting them) and the Data section's
// danger zone (every manual account, clearing the device). Deleting a token account forgets its
// connection's `credentials`.
void addSettingsAccountsCommands(CommandTable& table, std::shared_ptr<LedgerSession> session,
                                 std::shared_ptr<ConnectionCredentials> credentials);

// The first-run set-up (setup_view, _card, _check, _finish, _skip) and the guided tour (tour_view,
// _start, _end, _place).
void addGuideCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The shell's frame: app_version, shell_state (the badges' counts, taken from `owner`'s ledger
// once it has loaded) and report_error.
void addShellCommands(CommandTable& table, const Context& context, std::shared_ptr<const owner::LedgerOwner> owner);

// The Data, Appearance, Privacy & legal and Connections sections of Settings: the backup status,
// the daily backups and the store's figures, the date formats and widget layout, the documents,
// and the connections.
void addSettingsDataCommands(CommandTable& table, const Context& context, std::shared_ptr<LedgerSession> session);

// The Inbox screen: inbox_view, notice_open, notice_remove, inbox_mark_all_read.
void addInboxCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// The import review of bank rows waiting in an "import-review" notice: import_review_open,
// import_review_apply, import_review_auto.
void addImportReviewCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// What the other commands may ask of the cloud account on this device.
class CloudAccount {
public:
    virtual ~CloudAccount() = default;
    // After a reinstall: when this device holds a stored session, forgets every remembered key and
    // ends that session here only, off the command thread. Answers whether it held one. Called
    // with the session's lock held.
    virtual bool endSessionAfterReinstall() = 0;
    // Lends the account's one server client, with the vault of its data key, to `use`, alone on
    // it: the card's steps and the sync passes wait until `use` returns, so no other client can
    // refresh the stored session behind its back. False, without calling `use`, when the account has no client. Not called with
    // the session's lock held.
    virtual bool withCloud(const std::function<void(cloud::BackendClient&, cloud::KeyVault&)>& use) = 0;
    // As withCloud, for a use that needs the client alone.
    bool withServer(const std::function<void(cloud::BackendClient&)>& use) {
        return withCloud([&](cloud::BackendClient& server, cloud::KeyVault&) { use(server); });
    }
};

// The account card of Settings › Accounts: signing in and up against the sync server, unlocking
// the encrypted data, the password lock and the server's address.
std::shared_ptr<CloudAccount> addAccountCommands(CommandTable& table, std::shared_ptr<LedgerSession> session);

// Updates and what's new: installation_check, whats_new, update_check/state/install, app_restart
// and the reinstall question. A reinstall ends the `account`'s session on this device.
void addUpdateCommands(CommandTable& table, const Context& context, std::shared_ptr<LedgerSession> session,
                       std::shared_ptr<CloudAccount> account);

// Settings › Connections (api/feed_commands.cpp): settings_connections_view, connection_add_token,
// connection_run, connection_reset, connection_remove_question, connection_remove, feeds_state,
// and the bank feed's feed_status, feed_link, feed_accounts, feed_match, feed_finish, feed_sync
// and feed_check. The bank feed reaches the server through the `account`'s client.
void addFeedCommands(CommandTable& table, const Context& context, std::shared_ptr<LedgerSession> session,
                     std::shared_ptr<CloudAccount> account, std::shared_ptr<ConnectionCredentials> credentials);

// Receipt images: the Receipts screen, the viewer's image, shrinking a picked image. An image
// this device lacks is brought down through the `account`'s client.
void addReceiptCommands(CommandTable& table, std::shared_ptr<LedgerSession> session,
                        std::shared_ptr<CloudAccount> account);

CommandTable makeCommandTable(const Context& context);

}  // namespace oxbel::api
