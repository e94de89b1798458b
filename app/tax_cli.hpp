#pragma once
// The headless tax commands: `report tax` (the estimate card's figures as CSV) and `tax-report`
// (a report's file, the one the tax screen's buttons save). Both refuse a year the gate locks:
// its title on standard error, exit status 1.

#include <iosfwd>
#include <optional>
#include <string>

#include "api/ledger_session.hpp"
#include "app/commands_cli.hpp"

namespace oxbel::app {

// What is wrong with the tax options of `command` for this ledger (a month outside the year, a
// profile the ledger does not have); none when they fit.
std::optional<std::string> taxOptionsProblem(const ledger::LedgerData& ledger, const HeadlessCommand& command);

int runTaxEstimateReport(api::LedgerSession& session, const HeadlessCommand& command, std::ostream& out,
                         std::ostream& err);
int runTaxReportFile(api::LedgerSession& session, const HeadlessCommand& command, std::ostream& out,
                     std::ostream& err);

}  // namespace oxbel::app
