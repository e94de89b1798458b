/*
 * Runs the headless tax commands over a session's ledger. Both commands compute the tax year from
 * the ledger state, the command's year, month and profile, and the session clock's today. When
 * that year is locked, they print the gate title to standard error and return 1. The estimate
 * command prints its figures as a two-column CSV. The report command builds a report with the
 * user's date format, renders it as HTML or CSV, and writes it over the output path.
 */
#include "app/tax_cli.hpp"

#include <ostream>

#include "api/command_helpers.hpp"
#include "core/csv/cells.hpp"
#include "core/import/statement_file.hpp"
#include "core/money/rounding.hpp"
#include "core/tax/report_files.hpp"
#include "core/tax/tax_year.hpp"
#include "core/views/tax_screen.hpp"
#include "host/files.hpp"

namespace oxbel::app {

namespace {

// "fy2024" → 2024; the parser has made sure of the form.
int yearOf(const std::string& period) { return std::stoi(period.substr(2)); }

// The year is computed afresh for each command, with today taken from the session clock.
tax::TaxYear taxYearOf(api::LedgerSession& session, const HeadlessCommand& command) {
    return tax::taxYear(*session.owner.state(), {yearOf(command.period), command.month, command.profile},
                        session.clock.today());
}

bool refusedWhenLocked(const tax::TaxYear& year, std::ostream& err) {
    if (!year.locked()) return false;
    // The gate title is chosen from the number of unassigned entries in the year.
    err << tax::gateTitle(year.unassigned.size()) << '\n';
    return true;
}

}  // namespace

std::optional<std::string> taxOptionsProblem(const ledger::LedgerData& ledger, const HeadlessCommand& command) {
    // An empty profile means none was given, so only a given profile is looked up in the ledger.
    if (!command.profile.empty())
        if (import::profileProblem(ledger, command.profile)) return "unknown profile: " + command.profile;
    if (!command.month.empty()) {
        // The month is checked by asking taxFilters which month it settles on for this year (the
        // period without its two-letter prefix). When that differs from the month typed, as for a
        // month outside the year, the option is refused.
        const tax::TaxFilters filters = views::taxFilters(ledger, command.period.substr(2), command.month, "", "");
        if (filters.month != command.month) return "--month " + command.month + " is not a month of " + command.period;
    }
    return std::nullopt;
}

int runTaxEstimateReport(api::LedgerSession& session, const HeadlessCommand& command, std::ostream& out,
                         std::ostream& err) {
    const tax::TaxYear year = taxYearOf(session, command);
    if (refusedWhenLocked(year, err)) return 1;
    const tax::TaxEstimate& e = year.estimate;
    std::vector<csv::ValueRow> rows{{"measure", "amount"}};
    // Each figure is printed with two decimals; the marginal rate is multiplied by 100 first, so
    // 0.325 prints as 32.50.
    for (auto [measure, amount] : std::initializer_list<std::pair<const char*, double>>{
             {"income", e.ledgerIncome}, {"deductions", e.deductions}, {"net_capital_gain", e.capitalGain},
             {"franking_credits", e.frankingCredits}, {"taxable_income", e.taxable}, {"tax", e.tax},
             {"low_income_offset", e.lito}, {"medicare_levy", e.medicare}, {"medicare_surcharge", e.surcharge},
             {"total", e.total}, {"marginal_rate", e.marginalRate * 100}})
        rows.push_back({measure, money::toFixed(amount, 2)});
    out << csv::rowsText(rows);
    return 0;
}

int runTaxReportFile(api::LedgerSession& session, const HeadlessCommand& command, std::ostream& out,
                     std::ostream& err) {
    const tax::TaxYear year = taxYearOf(session, command);
    if (refusedWhenLocked(year, err)) return 1;
    // Only the first entry of command.files is used, so front() needs at least one.
    const tax::Report report = tax::buildReport(command.files.front(), *session.owner.state(), year,
                                                api::userDateFormat(session.preferences));
    const tax::ReportFile file = tax::reportFile(report, command.format == "html" ? tax::FileFormat::Html : tax::FileFormat::Csv,
                                                 session.clock.today());
    // The output file is replaced as a whole. A failed write prints the path and the error on
    // standard error and returns 1.
    if (Status written = host::writeFileReplacing(command.out, file.content); !written) {
        err << command.out << ": " << written.error() << '\n';
        return 1;
    }
    out << "wrote " << file.label << " to " << command.out << '\n';
    return 0;
}

}  // namespace oxbel::app
