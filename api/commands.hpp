#pragma once
// Every command the page may call, in one table that the window's bridge and browser mode share.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "api/command_table.hpp"
#include "core/owner/ledger_owner.hpp"
#include "host/device_prefs.hpp"
#include "host/record_store.hpp"

namespace oxbel::api {

// The host's services every command shares: one record-store connection and one set of device
// preferences, used one command at a time under `lock`, so the ledger owner and the host
// commands never see two versions of either.
struct HostServices {
    explicit HostServices(const std::filesystem::path& dataDir) : store(dataDir), preferences(dataDir) {}
    std::mutex lock;
    host::RecordStore store;
    host::DevicePrefs preferences;
};

struct Context {
    std::filesystem::path dataDir;
    // Sends an event to the page ("toast" with its text); unset, toasts go to standard error.
    std::function<void(std::string_view type, json::Value data)> publish = {};
    // Made by makeCommandTable when absent; the add functions make their own when called alone.
    std::shared_ptr<HostServices> services = {};
};

// The context's shared services, or new ones for a table built piece by piece.
std::shared_ptr<HostServices> servicesOf(const Context& context);

// The sixteen host commands (record store and file services).
void addHostCommands(CommandTable& table, const Context& context);

// The device preferences (host/device_prefs.hpp): pref_get and pref_set, and the device's look
// (apply_stored_appearance, set_theme, set_style, set_accent, set_accent_hue).
void addPreferenceCommands(CommandTable& table, const Context& context);

// The ledger owner (core/owner): its state, undo, redo, and the full backup's export and restore.
// The owner loads the ledger at its first command. Answers the owner, for commands that read the
// ledger; they use it under the services' lock.
struct OwnerHost;  // api/owner_host.hpp
std::shared_ptr<OwnerHost> addOwnerCommands(CommandTable& table, const Context& context);

// The Overview's and the Budget caps screen's view models and actions, through `host`'s owner.
void addDashboardCommands(CommandTable& table, std::shared_ptr<OwnerHost> host);

// The transactions screen's and the editor's view models and actions, through `host`'s owner,
// with a view-state store of their own.
void addTransactionCommands(CommandTable& table, std::shared_ptr<OwnerHost> host);
// The statement import dialog and the transfer review, through `host`'s owner.
void addImportCommands(CommandTable& table, std::shared_ptr<OwnerHost> host);
// The triage deck and the categorising deck, through `host`'s owner.
void addReviewCommands(CommandTable& table, std::shared_ptr<OwnerHost> host);

// The shell's frame: app_version, shell_state (the badges' counts, taken from `owner`'s ledger
// once it has loaded) and report_error.
void addShellCommands(CommandTable& table, const Context& context, std::shared_ptr<const owner::LedgerOwner> owner);

CommandTable makeCommandTable(const Context& context);

}  // namespace oxbel::api
