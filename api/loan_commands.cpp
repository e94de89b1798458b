// The loans screen's commands: its view, a loan's schedule and its file, the loan form with its
// preview, saving and deleting a loan (one undo step each) and the calculator. Every figure and
// text comes from core/loans and core/views/loans_screen.

#include <array>
#include <memory>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/ledger_session.hpp"
#include "core/exporting/loan_schedule_file.hpp"
#include "core/exporting/save_for_user.hpp"
#include "core/ledger/document.hpp"
#include "core/loans/loan_edits.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/records/versions.hpp"
#include "core/views/loans_screen.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

namespace {

using Saver = host::FileSaverPort;

// {calculator?: the calculator's typed fields}
Reply view(LedgerSession& session, Saver&, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    return views::loansScreenJson(**state, session.clock.today(), userDateFormat(session.preferences),
                                  views::calculatorInputOf(args["calculator"]));
}

Result<ledger::RecordPtr> storedLoan(LedgerSession& session, const json::Value& args) {
    using R = Result<ledger::RecordPtr>;
    auto id = textArg(args, "id");
    if (!id) return R::failure(id.error());
    if (auto loan = loans::findLoan(*session.owner.state(), *id)) return loan;
    return R::failure("That loan no longer exists.");
}

// {id}
Reply schedule(LedgerSession& session, Saver&, const json::Value& args) {
    auto loan = storedLoan(session, args);
    if (!loan) return Reply::failure(loan.error());
    return views::loanScheduleJson(loans::amortise(loans::termsOf((*loan)->data)).schedule);
}

// {id}: the whole schedule as CSV through the host's saver; answers the toast text.
Reply saveSchedule(LedgerSession& session, Saver& saver, const json::Value& args) {
    auto loan = storedLoan(session, args);
    if (!loan) return Reply::failure(loan.error());
    const exporting::LoanScheduleFile file = exporting::loanScheduleFile((*loan)->data);
    auto saved = exporting::saveForUser(saver, file.content, file.fileName, file.label);
    if (!saved) return Reply::failure("Export failed: " + saved.error());
    return json::Value(*saved);
}

// {id?}: a stored loan's form, or a new one.
Reply form(LedgerSession& session, Saver&, const json::Value& args) {
    if (args["id"].isNull()) return views::loanFormJson(loans::newLoanForm(session.clock.today()), false);
    auto loan = storedLoan(session, args);
    if (!loan) return Reply::failure(loan.error());
    return views::loanFormJson((*loan)->data, true);
}

// {form}
Reply preview(LedgerSession&, Saver&, const json::Value& args) { return views::loanPreviewJson(args["form"]); }

// {form}: stored as typed; answers the screen afresh.
Reply save(LedgerSession& session, Saver& saver, const json::Value& args) {
    if (!args["form"].isObject()) return Reply::failure("argument form must be an object");
    auto saved = loans::saveLoan(session.owner.state(), args["form"], session.newId());
    if (!saved) return Reply::failure(saved.error());
    const auto stored = loans::findLoan(*saved->ledger, saved->id);
    session.applyUndoableWithLoans(owner::listStep(saved->edited ? "Edit" : "Add", "loan", loans::loanTitle(stored->data)),
                                   [&](const ledger::LedgerPtr&) { return saved->ledger; });
    return view(session, saver, {});
}

// {id}: removed at once (one undo step); answers the screen afresh.
Reply remove(LedgerSession& session, Saver& saver, const json::Value& args) {
    auto loan = storedLoan(session, args);
    if (!loan) return Reply::failure(loan.error());
    const std::string now = records::isoTime(session.clock.nowMs());
    session.applyUndoableWithLoans(owner::listStep("Delete", "loan", loans::loanTitle((*loan)->data)),
                                   [&](const ledger::LedgerPtr& state) {
                                       return ledger::deleteLoans(state, {(*loan)->id}, now);
                                   });
    return view(session, saver, {});
}

// The calculator's typed fields: {tab, amount, rate, years, compounding, payment, growth}.
Reply calculator(LedgerSession&, Saver&, const json::Value& args) {
    return views::calculatorJson(views::calculatorInputOf(args));
}

constexpr std::array<std::pair<std::string_view, SessionCommand<Saver>>, 8> kCommands{{
    {"loans_view", view},
    {"loan_schedule", schedule},
    {"loan_schedule_save", saveSchedule},
    {"loan_form", form},
    {"loan_preview", preview},
    {"loan_save", save},
    {"loan_delete", remove},
    {"loan_calculator", calculator},
}};

}  // namespace

void addLoanCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
