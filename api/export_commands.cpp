// The export dialog's commands: its view model, and building and saving the chosen report. The
// full backup goes through the owner's own export (owner_export).

#include <array>
#include <memory>

#include "api/commands.hpp"
#include "api/ledger_session.hpp"
#include "core/exporting/report_export.hpp"
#include "core/exporting/save_for_user.hpp"
#include "core/views/export_dialog.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

namespace {

Reply dialog(LedgerSession& session, host::FileSaverPort&, const json::Value& args) {
    return views::exportDialogJson(*session.owner.state(), views::exportFormOf(args), session.clock.today());
}

json::Value failed(std::string_view source, std::string message) {
    return json::Value(json::Object{{"toast", nullptr},
                                    {"error", json::Value(json::Object{{"source", std::string(source)},
                                                                       {"message", std::move(message)}})}});
}

// {toast} when saved (null when there is nothing to say), or {error: {source, message}} with the
// dialog's message and the error log's source; the dialog stays open on an error.
Reply save(LedgerSession& session, host::FileSaverPort& saver, const json::Value& args) {
    const views::ExportForm form = views::exportFormOf(args);
    Result<exporting::ExportSpan> span =
        exporting::readExportSpan(form.from.value_or(""), form.to.value_or(""));
    if (!span) return failed("export:build", span.error());
    const exporting::ExportSelection selection{span->from, span->to, form.profile, form.account, form.categories};
    const ledger::LedgerPtr ledger = session.owner.state();
    Result<exporting::ExportFile> file = Result<exporting::ExportFile>::failure("");
    try {
        file = exporting::buildExport(*ledger, selection, form.report, form.format, session.clock.today());
    } catch (const std::exception& error) {
        return failed("export:build", exporting::buildFailedMessage(form.report, error.what()));
    }
    if (!file) return failed("export:build", file.error());
    if (file->rows == 0) return failed("export:build", exporting::emptySelectionMessage(selection));
    Result<std::string> message = exporting::saveForUser(saver, file->content, file->fileName, file->label);
    if (!message) return failed("export:save", exporting::saveFailedMessage(message.error()));
    return json::Value(json::Object{{"toast", *message}, {"error", nullptr}});
}

constexpr std::array<std::pair<std::string_view, SessionCommand<host::FileSaverPort>>, 2> kCommands{{
    {"export_dialog", dialog},
    {"export_save", save},
}};

}  // namespace

void addExportCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
