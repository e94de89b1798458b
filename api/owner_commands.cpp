// The ledger owner's commands. The page reads the owner's state and asks for undo, redo, and the
// full backup's export and restore; later screens change the ledger through named actions of
// their own. No command hands the page the power to replace the document.
//
// Owner commands run under the host services' lock, like the host commands, so a save never
// overlaps another command's use of the store.

#include <iostream>
#include <memory>

#include "api/commands.hpp"
#include "api/owner_host.hpp"
#include "core/exporting/save_for_user.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/views/owner_state.hpp"

namespace oxbel::api {

namespace {

constexpr std::string_view kBackupFileName = "oxbel.json";
constexpr std::string_view kBackupLabel = "Oxbel data · oxbel.json";

}  // namespace

Result<ledger::LedgerPtr> loadedLedger(const owner::LedgerOwner& owner) {
    if (owner.loadError()) return Result<ledger::LedgerPtr>::failure(*owner.loadError());
    if (!owner.hydrated()) return Result<ledger::LedgerPtr>::failure("The ledger has not loaded yet.");
    return owner.state();
}

Handler withOwner(std::shared_ptr<OwnerHost> host, OwnerBody body) {
    return [host = std::move(host), body = std::move(body)](const json::Value& args) {
        std::lock_guard<std::mutex> held(host->services->lock);
        if (!host->loaded) {
            host->owner.load();
            host::returnFreedMemory();  // the load's scratch memory goes back to the system
            host->loaded = true;
        }
        return body(*host, args);
    };
}

std::shared_ptr<OwnerHost> addOwnerCommands(CommandTable& table, const Context& context) {
    auto host = std::make_shared<OwnerHost>(context, servicesOf(context));
    using Body = std::function<Reply(owner::LedgerOwner&, const json::Value&)>;
    auto add = [&](std::string name, Body body) {
        table.add(std::move(name), withOwner(host, [body = std::move(body)](OwnerHost& h, const json::Value& args) {
            return body(h.owner, args);
        }));
    };

    add("owner_state", [](owner::LedgerOwner& o, const json::Value&) { return Reply(views::ownerStateJson(o)); });
    add("owner_undo", [](owner::LedgerOwner& o, const json::Value&) {
        o.undo();
        return Reply(views::ownerStateJson(o));
    });
    add("owner_redo", [](owner::LedgerOwner& o, const json::Value&) {
        o.redo();
        return Reply(views::ownerStateJson(o));
    });
    // The toast text ("Oxbel data · oxbel.json saved to Downloads"), or "Export failed: …".
    add("owner_export", [host](owner::LedgerOwner& o, const json::Value&) -> Reply {
        if (!o.hydrated()) return Reply::failure("Export failed: the ledger has not loaded");
        auto message = exporting::saveForUser(host->saver, o.exportJSON(), kBackupFileName, kBackupLabel);
        if (!message) return Reply::failure("Export failed: " + message.error());
        return Reply(json::Value(*message));
    });
    // {text}: the chosen file's text. A refusal is the error, worded for a toast.
    add("owner_restore", [](owner::LedgerOwner& o, const json::Value& args) -> Reply {
        auto text = textArg(args, "text");
        if (!text) return Reply::failure(text.error());
        if (auto refused = o.importJSON(*text)) return Reply::failure(*refused);
        return Reply(views::ownerStateJson(o));
    });
    return host;
}

}  // namespace oxbel::api
