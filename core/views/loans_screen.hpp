#pragma once
// The "Loans" screen as the page reads it: the header and its four figures, one card per stored
// loan, a loan's schedule, the loan form with its preview, and the "Work it out" calculator.
//
// Invariants:
// - Every figure comes from core/loans; this only shapes and formats it (whole dollars, two
//   decimals, the user's date format). No amount is rounded before it is shown.
// - Cards come in stored order; a loan that cannot clear shows its reason instead of figures,
//   and a loan that does not clear within the payment limit shows "—" where its end would be.
// - A schedule lists every row up to 26; a longer one the first 24, a line counting the rest
//   and the last 2, so a 2,400-row schedule costs the page 26 rows.

#include <string_view>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/loans/calculator.hpp"
#include "core/loans/loan.hpp"

namespace oxbel::views {

// `LoansView`: {title, subtitle, addLabel, labels, figures, empty, loans, calculator}.
json::Value loansScreenJson(const ledger::LedgerData& ledger, std::string_view today, std::string_view dateFormat,
                            const loans::CalculatorInput& calculator = {});

// `LoanScheduleView`: the table of one loan's schedule.
json::Value loanScheduleJson(const loans::Schedule& schedule);

// `LoanFormView`: the form over `values` (a stored loan, or a new form), with its preview.
json::Value loanFormJson(const json::Value& values, bool stored);
// The preview line of a working form as text runs; null until it has a principal and a term.
json::Value loanPreviewJson(const json::Value& form);

// The repayment frequencies as {value, label} choices, for the form and the calculator.
json::Value frequencyChoices();

// The calculator's input from the page's typed texts; defaults for what is missing.
loans::CalculatorInput calculatorInputOf(const json::Value& args);
// `CalculatorView`.
json::Value calculatorJson(const loans::CalculatorInput& input);

}  // namespace oxbel::views
