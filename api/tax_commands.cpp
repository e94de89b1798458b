// The tax screen's commands: its view for the chosen year and filters, a report's body, a
// report's file saved for the user, and assigning profiles through the gate (one undo each).
// Every figure, text and file comes from core/tax and core/views/tax_screen.

#include <array>
#include <memory>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/ledger_session.hpp"
#include "core/exporting/save_for_user.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/tax/report_files.hpp"
#include "core/transactions/editor.hpp"
#include "core/views/tax_screen.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

namespace {

tax::TaxYear yearOf(LedgerSession& session, const ledger::LedgerData& ledger, const json::Value& args) {
    const std::string today = session.clock.today();
    return tax::taxYear(ledger,
                        views::taxFilters(ledger, optionalTextArg(args, "year").value_or(""),
                                          optionalTextArg(args, "month").value_or(""),
                                          optionalTextArg(args, "profile").value_or(""), today),
                        today);
}

Reply view(LedgerSession& session, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    return views::taxScreenJson(**state, yearOf(session, **state, args), userDateFormat(session.preferences));
}

// The report `id` names over the year and filters of `args`; refused while the year is locked.
Result<tax::Report> reportOf(LedgerSession& session, const json::Value& args) {
    using R = Result<tax::Report>;
    auto id = textArg(args, "id");
    if (!id) return R::failure(id.error());
    if (!tax::isReportId(*id)) return R::failure("unknown report: " + *id);
    auto state = loadedLedger(session.owner);
    if (!state) return R::failure(state.error());
    const tax::TaxYear year = yearOf(session, **state, args);
    if (year.locked()) return R::failure(tax::gateTitle(year.unassigned.size()));
    return tax::buildReport(*id, **state, year, userDateFormat(session.preferences));
}

// {id, year, month, profile}
Reply report(LedgerSession& session, host::FileSaverPort&, const json::Value& args) {
    auto built = reportOf(session, args);
    if (!built) return Reply::failure(built.error());
    return views::taxReportJson(*built);
}

// {id, format: "csv" | "html", year, month, profile}: answers the saved message.
Reply save(LedgerSession& session, host::FileSaverPort& saver, const json::Value& args) {
    auto format = textArg(args, "format");
    if (!format) return Reply::failure(format.error());
    if (*format != "csv" && *format != "html") return Reply::failure("argument format must be csv or html");
    auto built = reportOf(session, args);
    if (!built) return Reply::failure(built.error());
    const tax::ReportFile file = tax::reportFile(*built, *format == "csv" ? tax::FileFormat::Csv : tax::FileFormat::Html,
                                                 session.clock.today());
    auto saved = exporting::saveForUser(saver, file.content, file.fileName, file.label, file.note);
    if (!saved) return Reply::failure("Export failed: " + saved.error());
    return json::Value(*saved);
}

// {profile, id} files one row; {profile, year} every row of the year still without a profile.
// Either is one undo step. Answers the screen's view for the same filters.
Reply assign(LedgerSession& session, host::FileSaverPort&, const json::Value& args) {
    auto profile = textArg(args, "profile");
    if (!profile) return Reply::failure(profile.error());
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    const std::optional<std::string> id = optionalTextArg(args, "id");
    std::vector<std::string> ids;
    if (!id)
        for (const ledger::TxPtr& tx : yearOf(session, **state, args).unassigned) ids.emplace_back(tx->id);
    auto filed = id ? transactions::assignProfile(*state, *id, *profile) : transactions::assignProfile(*state, ids, *profile);
    if (!filed) return Reply::failure(filed.error());
    if (*filed != *state)
        session.applyUndoable(std::string(owner::kAssignStep), [&](const ledger::LedgerPtr&) { return *filed; });
    return view(session, args);
}

constexpr std::array<std::pair<std::string_view, SessionCommand<host::FileSaverPort>>, 4> kCommands{{
    {"tax_view", [](LedgerSession& session, host::FileSaverPort&, const json::Value& args) { return view(session, args); }},
    {"tax_report", report},
    {"tax_report_save", save},
    {"tax_assign", assign},
}};

}  // namespace

void addTaxCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
