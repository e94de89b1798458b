// The shell's commands: the version, the counts of the frame's badges, and error reports.

#include <chrono>
#include <ctime>
#include <cstdio>

#include "api/commands.hpp"
#include "core/shell/error_entry.hpp"
#include "core/shell/waiting.hpp"
#include "host/error_log_writer.hpp"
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

json::Value textOrNull(const std::optional<std::string>& text) { return text ? json::Value(*text) : json::Value(); }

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

std::optional<std::string> optionalText(const json::Value& args, std::string_view name) {
    const json::Value& value = args[name];
    if (value.isString()) return value.asString();
    return std::nullopt;
}

std::string isoNow() {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long long ms = now.time_since_epoch().count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    return text;
}

}  // namespace

void addShellCommands(CommandTable& table, const Context& context) {
    table.add("app_version", [](const json::Value&) -> Reply { return json::Value(settings::kVersion); });

    // The inbox, the categorising rules and the update check count into this as they arrive;
    // until then they count nothing.
    table.add("shell_state", [](const json::Value&) -> Reply { return shellState(shell::Waiting{}, 0, false); });

    // report_error {source, message?, stack?}: one entry in the error log. It never fails for a
    // message or stack of the wrong kind: those read as missing, so a report cannot be lost to them.
    const std::filesystem::path dataDir = context.dataDir;
    table.add("report_error", [dataDir](const json::Value& args) -> Reply {
        auto source = textArg(args, "source");
        if (!source) return Reply::failure(source.error());
        shell::ErrorReport report{*source, optionalText(args, "message"), optionalText(args, "stack")};
        Status written = host::appendErrorLog(dataDir, shell::errorEntry(isoNow(), settings::kVersion, report));
        return written ? Reply(json::Value()) : Reply::failure(written.error());
    });
}

}  // namespace oxbel::api
