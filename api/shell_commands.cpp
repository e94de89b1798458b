// The shell's commands: the version, the counts of the frame's badges, and error reports.

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/inbox_store.hpp"
#include "api/update_service.hpp"
#include "core/categorise/pending.hpp"
#include "core/records/versions.hpp"
#include "core/shell/error_entry.hpp"
#include "core/shell/waiting.hpp"
#include "core/views/shell_state.hpp"
#include "host/error_log_writer.hpp"
#include "host/owner_ports.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::api {

void addShellCommands(CommandTable& table, const Context& context, std::shared_ptr<const owner::LedgerOwner> owner) {
    auto services = servicesOf(context);
    auto add = [&](std::string name, Handler handler) {
        table.add(std::move(name), [services, handler = std::move(handler)](const json::Value& args) {
            std::lock_guard<std::mutex> held(services->lock);
            return handler(args);
        });
    };

    add("app_version", [](const json::Value&) -> Reply { return json::Value(settings::kVersion); });

    // Rows and merchants waiting come from the ledger once it has loaded; the inbox's unread
    // notices from the device's notices, with the cards due soon brought up to date whenever the
    // ledger changed; an offered update lights the Settings dot. The page asks every two seconds;
    // a ledger never changes once made, so its rows are counted once, and again only when the
    // owner holds another ledger.
    struct Counted {
        ledger::LedgerPtr ledger;
        shell::Waiting waiting;
    };
    auto counted = std::make_shared<Counted>();
    auto clock = std::make_shared<host::SystemClock>();
    auto preferences = std::make_shared<host::PreferencesPort>(services->preferences);
    add("shell_state", [owner, counted, services, clock, preferences](const json::Value&) -> Reply {
        const bool updateAvailable = services->updates && services->updates->state().offer.has_value();
        if (!owner || !owner->hydrated()) return views::shellStateJson(shell::Waiting{}, 0, updateAvailable);
        if (counted->ledger != owner->state()) {
            counted->ledger = owner->state();
            counted->waiting = shell::waitingRows(*counted->ledger);
            counted->waiting.merchants = categorise::countPending(ledger::items(counted->ledger->transactions)).merchants;
            (void)refreshCardsDue(*preferences, *clock, *counted->ledger);
        }
        const std::size_t unread = inbox::unreadCount(loadNotices(*preferences));
        return views::shellStateJson(counted->waiting, unread, updateAvailable);
    });

    // report_error {source, message?, stack?}: one entry in the error log. It never fails for a
    // message or stack of the wrong kind: those read as missing, so a report cannot be lost to them.
    const std::filesystem::path dataDir = context.dataDir;
    add("report_error", [dataDir, clock](const json::Value& args) -> Reply {
        auto source = textArg(args, "source");
        if (!source) return Reply::failure(source.error());
        shell::ErrorReport report{*source, optionalTextArg(args, "message"), optionalTextArg(args, "stack")};
        const std::string entry = shell::errorEntry(records::isoTime(clock->nowMs()), settings::kVersion, report);
        Status written = host::appendErrorLog(dataDir, entry);
        return written ? Reply(json::Value()) : Reply::failure(written.error());
    });
}

}  // namespace oxbel::api
