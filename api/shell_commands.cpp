// The shell's commands: the version, the counts of the frame's badges, and error reports.

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "core/categorise/pending.hpp"
#include "core/records/versions.hpp"
#include "core/shell/error_entry.hpp"
#include "core/shell/waiting.hpp"
#include "host/error_log_writer.hpp"
#include "host/owner_ports.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::api {

namespace {

std::string_view pressName(shell::UnassignedPress press) {
    switch (press) {
        case shell::UnassignedPress::AccountTriage: return "account-triage";
        case shell::UnassignedPress::ProfileTriage: return "profile-triage";
        case shell::UnassignedPress::CategoryDeck: return "category-deck";
        case shell::UnassignedPress::UnassignedRows: return "unassigned-rows";
    }
    return "unassigned-rows";
}

json::Value shellState(const shell::Waiting& waiting, std::size_t unreadNotices, bool updateAvailable) {
    const shell::FrameBadges badges = shell::frameBadges(waiting, unreadNotices);
    return json::Object{
        {"unassigned", json::Object{
                           {"badge", textOrNull(badges.unassigned.badge)},
                           {"amber", badges.unassigned.amber},
                           {"tooltip", badges.unassigned.tooltip},
                           {"press", pressName(badges.unassigned.press)},
                       }},
        {"inboxBadge", textOrNull(badges.inbox)},
        {"drawerLabel", badges.drawerLabel},
        {"pending", badges.pending},
        {"updateAvailable", updateAvailable},
    };
}

}  // namespace

void addShellCommands(CommandTable& table, const Context& context, std::shared_ptr<const owner::LedgerOwner> owner) {
    auto services = servicesOf(context);
    auto add = [&](std::string name, Handler handler) {
        table.add(std::move(name), [services, handler = std::move(handler)](const json::Value& args) {
            std::lock_guard<std::mutex> held(services->lock);
            return handler(args);
        });
    };

    add("app_version", [](const json::Value&) -> Reply { return json::Value(settings::kVersion); });

    // Rows and merchants waiting come from the ledger once it has loaded. The inbox's unread
    // notices and the update check count into this as their rules arrive; until then they count
    // nothing.
    add("shell_state", [owner](const json::Value&) -> Reply {
        shell::Waiting waiting;
        if (owner && owner->hydrated()) {
            waiting = shell::waitingRows(*owner->state());
            waiting.merchants = categorise::countPending(ledger::items(owner->state()->transactions)).merchants;
        }
        return shellState(waiting, 0, false);
    });

    // report_error {source, message?, stack?}: one entry in the error log. It never fails for a
    // message or stack of the wrong kind: those read as missing, so a report cannot be lost to them.
    const std::filesystem::path dataDir = context.dataDir;
    auto clock = std::make_shared<host::SystemClock>();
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
