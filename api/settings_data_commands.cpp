// The Data, Appearance and Privacy & legal sections of Settings. Each answers the core's view
// model; the page sends only what the user chose (a date, a format, a document id), never a path
// or an address.

#include <array>
#include <iostream>
#include <memory>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/ledger_session.hpp"
#include "core/legal/documents.hpp"
#include "core/owner/restore.hpp"
#include "core/views/owner_state.hpp"
#include "core/views/settings_appearance.hpp"
#include "core/views/settings_data.hpp"
#include "core/views/settings_privacy.hpp"
#include "host/backups.hpp"
#include "host/error_log_writer.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::api {

namespace {

// What these commands use beyond the session: the data directory's backups, the store's figures,
// the device preferences as a whole (to clear the widget orders) and the system's opener.
struct SectionServices {
    std::filesystem::path dataDir;
    std::shared_ptr<HostServices> host;
    std::function<Status(const std::string&)> openAddress;
};

const legal::Publisher kPublisher{settings::kWebsiteUrl, settings::kPublisherName, settings::kContactEmail};

json::Value dataSection(LedgerSession& session, const SectionServices& services) {
    const std::string format = userDateFormat(session.preferences);
    // Every front end of this program runs the owner, and with it the daily backup.
    const views::BackupFacts facts{true, session.preferences.get(owner::kLastBackupKey),
                                   session.preferences.get(owner::kBackupFailsKey), session.clock.today(), format};
    auto statsText = services.host->store.statsText();
    auto stats = statsText ? views::readStoreStats(*statsText) : std::nullopt;
    auto dates = host::backupDates(services.dataDir);
    if (!dates) std::cerr << "oxbel: cannot list the daily backups: " << dates.error() << '\n';
    return views::dataSectionJson(views::backupStatus(facts), stats, dates ? *dates : std::vector<std::string>{}, format);
}

// {date}: restores the daily backup of that date by the same rules as a chosen file.
Reply restoreDaily(LedgerSession& session, const SectionServices& services, const json::Value& args) {
    auto date = textArg(args, "date");
    if (!date) return Reply::failure(date.error());
    auto text = host::readBackup(services.dataDir, *date);
    if (!text) return Reply::failure(std::string(owner::kUnreadableBackup) + text.error());
    if (auto refused = session.owner.importJSON(*text)) return Reply::failure(*refused);
    return views::ownerStateJson(session.owner);
}

json::Value appearanceSection(LedgerSession& session) {
    return views::appearanceSectionJson(session.clock.today(), userDateFormat(session.preferences));
}

// {format}: stores the date format (an unknown id as the default).
Reply setDateFormat(LedgerSession& session, const json::Value& args) {
    auto format = textArg(args, "format");
    if (!format) return Reply::failure(format.error());
    if (Status stored = storeUserDateFormat(session.preferences, *format); !stored)
        std::cerr << "oxbel: device preferences not saved: " << stored.error() << '\n';
    return appearanceSection(session);
}

// Removes every saved widget order; answers the toast.
Reply resetWidgetLayout(const SectionServices& services) {
    Status saved = success();
    const std::size_t removed = services.host->preferences.removeStartingWith(views::kWidgetOrderPrefix, saved);
    if (!saved) std::cerr << "oxbel: device preferences not saved: " << saved.error() << '\n';
    return json::Value(views::widgetResetToast(removed));
}

// Saves a copy of the error log for the user; answers the toast, or fails with it.
Reply reportProblem(const SectionServices& services) {
    auto saved = host::exportErrorLog(services.dataDir);
    if (!saved) return Reply::failure(views::errorLogFailed(saved.error()));
    return json::Value(views::errorLogSaved(saved->string()));
}

// {id}: a document's id or "contact". A failure is the toast's whole text.
Reply openDocument(const SectionServices& services, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto address = legal::addressOf(kPublisher, *id);
    if (!address) return Reply::failure(std::string(legal::kCouldNotOpen) + address.error());
    if (!services.openAddress) return Reply::failure(std::string(legal::kCouldNotOpen) + "nothing here can open it");
    if (Status opened = services.openAddress(*address); !opened)
        return Reply::failure(std::string(legal::kCouldNotOpen) + opened.error());
    return json::Value();
}

}  // namespace

// settings_data_view, backup_restore_daily {date}; settings_appearance_view, date_format_set
// {format}, widget_layout_reset; settings_privacy_view, report_problem, open_document {id}.
void addSettingsDataCommands(CommandTable& table, const Context& context, std::shared_ptr<LedgerSession> session) {
    auto services = std::make_shared<const SectionServices>(
        SectionServices{context.dataDir, servicesOf(context), context.openAddress});
    auto add = [&](std::string name, SessionBody body) { table.add(std::move(name), withSession(session, std::move(body))); };
    add("settings_data_view", [services](LedgerSession& s, const json::Value&) -> Reply { return dataSection(s, *services); });
    add("backup_restore_daily",
        [services](LedgerSession& s, const json::Value& args) { return restoreDaily(s, *services, args); });
    add("settings_appearance_view", [](LedgerSession& s, const json::Value&) -> Reply { return appearanceSection(s); });
    add("date_format_set", setDateFormat);
    add("widget_layout_reset", [services](LedgerSession&, const json::Value&) { return resetWidgetLayout(*services); });
    add("settings_privacy_view",
        [](LedgerSession&, const json::Value&) -> Reply { return views::privacySectionJson(kPublisher); });
    add("report_problem", [services](LedgerSession&, const json::Value&) { return reportProblem(*services); });
    add("open_document", [services](LedgerSession&, const json::Value& args) { return openDocument(*services, args); });
}

}  // namespace oxbel::api
