// The ledger owner's commands. The page reads the owner's state and asks for undo, redo, and the
// full backup's export and restore; later screens change the ledger through named actions of
// their own. No command hands the page the power to replace the document.
//
// Owner commands run under the host services' lock, like the host commands, so a save never
// overlaps another command's use of the store.

#include <iostream>
#include <memory>

#include "api/commands.hpp"
#include "core/exporting/save_for_user.hpp"
#include "core/owner/ledger_owner.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

namespace {

constexpr std::string_view kBackupFileName = "oxbel.json";
constexpr std::string_view kBackupLabel = "Oxbel data · oxbel.json";

class PageNotices : public ports::Notices {
public:
    explicit PageNotices(std::function<void(std::string_view, json::Value)> publish)
        : publish_(std::move(publish)) {}
    void toast(std::string_view text) override {
        if (publish_)
            publish_("toast", json::Value(text));
        else
            std::cerr << "oxbel: " << text << '\n';
    }
    void console(std::string_view line) override { std::cerr << "oxbel: " << line << '\n'; }

private:
    std::function<void(std::string_view, json::Value)> publish_;
};

// The owner with the host's side of its ports; lives as long as the command table.
struct OwnerHost {
    OwnerHost(const Context& context, std::shared_ptr<HostServices> shared)
        : services(std::move(shared)),
          store(services->store),
          preferences(services->preferences),
          files(context.dataDir, services->store),
          notices(context.publish),
          owner({store, preferences, files, clock, random, notices}) {}

    std::shared_ptr<HostServices> services;
    host::RecordStorePort store;
    host::PreferencesPort preferences;
    host::DeviceFilesPort files;
    host::SystemClock clock;
    host::SystemRandom random;
    host::FileSaverPort saver;
    PageNotices notices;
    owner::LedgerOwner owner;
};

json::Value ownerState(const owner::LedgerOwner& owner) {
    return json::Object{
        {"hydrated", owner.hydrated()},
        {"loadError", owner.loadError() ? json::Value(*owner.loadError()) : json::Value()},
        {"canUndo", owner.canUndo()},
        {"canRedo", owner.canRedo()},
    };
}

}  // namespace

std::shared_ptr<const owner::LedgerOwner> addOwnerCommands(CommandTable& table, const Context& context) {
    auto host = std::make_shared<OwnerHost>(context, servicesOf(context));
    using Body = std::function<Reply(owner::LedgerOwner&, const json::Value&)>;
    auto add = [&](std::string name, Body body) {
        table.add(std::move(name), [host, body = std::move(body)](const json::Value& args) {
            std::lock_guard<std::mutex> held(host->services->lock);
            host->owner.load();
            return body(host->owner, args);
        });
    };

    add("owner_state", [](owner::LedgerOwner& o, const json::Value&) { return Reply(ownerState(o)); });
    add("owner_undo", [](owner::LedgerOwner& o, const json::Value&) {
        o.undo();
        return Reply(ownerState(o));
    });
    add("owner_redo", [](owner::LedgerOwner& o, const json::Value&) {
        o.redo();
        return Reply(ownerState(o));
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
        return Reply(ownerState(o));
    });
    return std::shared_ptr<const owner::LedgerOwner>(host, &host->owner);
}

}  // namespace oxbel::api
