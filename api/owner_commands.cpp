// The ledger owner's commands. The page reads the owner's state and asks for undo, redo, and the
// full backup's export and restore; later screens change the ledger through named actions of
// their own. No command hands the page the power to replace the document.
//
// Owner commands run under the host services' lock, like the host commands, so a save never
// overlaps another command's use of the store.

#include <array>
#include <memory>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/ledger_session.hpp"
#include "core/exporting/save_for_user.hpp"
#include "core/owner/ledger_owner.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

namespace {

constexpr std::string_view kBackupFileName = "oxbel.json";
constexpr std::string_view kBackupLabel = "Oxbel data · oxbel.json";

json::Value ownerState(const owner::LedgerOwner& owner) {
    return json::Object{
        {"hydrated", owner.hydrated()},
        {"loadError", textOrNull(owner.loadError())},
        {"canUndo", owner.canUndo()},
        {"canRedo", owner.canRedo()},
    };
}

Reply state(LedgerSession& session, host::FileSaverPort&, const json::Value&) { return ownerState(session.owner); }

Reply undo(LedgerSession& session, host::FileSaverPort&, const json::Value&) {
    session.owner.undo();
    return ownerState(session.owner);
}

Reply redo(LedgerSession& session, host::FileSaverPort&, const json::Value&) {
    session.owner.redo();
    return ownerState(session.owner);
}

// The toast text ("Oxbel data · oxbel.json saved to Downloads"), or "Export failed: …".
Reply exportBackup(LedgerSession& session, host::FileSaverPort& saver, const json::Value&) {
    const owner::LedgerOwner& o = session.owner;
    if (!o.hydrated()) return Reply::failure("Export failed: the ledger has not loaded");
    auto message = exporting::saveForUser(saver, o.exportJSON(), kBackupFileName, kBackupLabel);
    if (!message) return Reply::failure("Export failed: " + message.error());
    return Reply(json::Value(*message));
}

// {text}: the chosen file's text. A refusal is the error, worded for a toast.
Reply restoreBackup(LedgerSession& session, host::FileSaverPort&, const json::Value& args) {
    auto text = textArg(args, "text");
    if (!text) return Reply::failure(text.error());
    if (auto refused = session.owner.importJSON(*text)) return Reply::failure(*refused);
    return Reply(ownerState(session.owner));
}

constexpr std::array<std::pair<std::string_view, SessionCommand<host::FileSaverPort>>, 5> kCommands{{
    {"owner_state", state},
    {"owner_undo", undo},
    {"owner_redo", redo},
    {"owner_export", exportBackup},
    {"owner_restore", restoreBackup},
}};

}  // namespace

void addOwnerCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
