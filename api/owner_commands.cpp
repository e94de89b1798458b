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
#include "core/owner/backup_export.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/views/owner_state.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

namespace {

Reply state(LedgerSession& session, host::FileSaverPort&, const json::Value&) { return views::ownerStateJson(session.owner); }

// The owner's state and the toast naming the step taken back, or null when there was none.
Reply undo(LedgerSession& session, host::FileSaverPort&, const json::Value&) {
    auto step = session.owner.undo();
    return views::ownerStepJson(session.owner, owner::kUndonePrefix, step);
}

Reply redo(LedgerSession& session, host::FileSaverPort&, const json::Value&) {
    auto step = session.owner.redo();
    return views::ownerStepJson(session.owner, owner::kRedonePrefix, step);
}

// The toast text ("Oxbel data · oxbel.json saved to Downloads"), or "Export failed: …".
Reply exportBackup(LedgerSession& session, host::FileSaverPort& saver, const json::Value&) {
    auto message = owner::exportBackup(saver, session.owner);
    if (!message) return Reply::failure(message.error());
    return Reply(json::Value(*message));
}

// {text}: the chosen file's text. A refusal is the error, worded for a toast.
Reply restoreBackup(LedgerSession& session, host::FileSaverPort&, const json::Value& args) {
    auto text = textArg(args, "text");
    if (!text) return Reply::failure(text.error());
    if (auto refused = session.owner.importJSON(*text)) return Reply::failure(*refused);
    return Reply(views::ownerStateJson(session.owner));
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
