#pragma once
// A loan being paid down: its working terms, the regular repayment and the amortisation schedule.
//
// Invariants:
// - A loan record holds its numbers as the user typed them; a text that does not read as a number
//   counts as 0, so any stored loan has terms and nothing here fails.
// - No amount is rounded during the arithmetic; rounding is for display only.
// - A periodic rate smaller than 10^-9 in size counts as zero.
// - A loan either clears (a schedule whose last balance is within half a cent of the balloon)
//   or has a reason why not. A schedule stops at kMaxPeriods: a loan that would need more does
//   not clear within the limit; it keeps the rows worked out (they are true as far as they go)
//   beside its reason, and nothing that needs the last row (payoff, interest to come, totals)
//   is taken from them.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/periods/frequencies.hpp"

namespace oxbel::loans {

struct LoanKind {
    std::string_view id;
    std::string_view label;
};

inline constexpr std::array<LoanKind, 6> kLoanKinds{{
    {"mortgage", "Mortgage"},
    {"personal", "Personal loan"},
    {"car", "Car loan"},
    {"student", "Student (HELP/HECS)"},
    {"card", "Credit card"},
    {"other", "Other"},
}};

// The kind's label; "Loan" for a kind the table does not know.
std::string_view kindLabel(std::string_view kind);

inline constexpr int kMaxPeriods = 2400;

inline constexpr std::string_view kBalanceGrows =
    "The repayment is smaller than the interest charged each period, so the balance grows instead of falling.";
inline constexpr std::string_view kNoRepayment = "No repayment amount set.";
inline constexpr std::string_view kBeyondLimit =
    "This loan would take more than 2,400 payments to clear, so it has no payoff date and its interest "
    "is left out of the totals.";

// The working form of a stored loan.
struct LoanTerms {
    const periods::Frequency* frequency = &periods::kMonthly;
    double principal = 0;
    double annualRate = 0;  // percent a year
    double termPeriods = 0;  // round(termYears × perYear)
    std::optional<double> repayment;  // the typed repayment, when its text is not empty
    double extra = 0;
    double fv = 0;  // the balloon left at the end
    double upfrontFees = 0;
    double periodicFees = 0;
};

LoanTerms termsOf(const json::Value& loan);

// annualRate ÷ 100 ÷ perYear, or 0 when smaller than 10^-9 in size.
double periodicRate(double annualRate, int perYear);
double periodicRate(const LoanTerms& terms);

// The payment that takes `principal` down to `fv` over `periods` at the periodic rate `r`.
double amortisingPayment(double principal, double r, double periods, double fv);
// The loan's regular repayment P: the typed repayment when above 0, else worked out.
double regularRepayment(const LoanTerms& terms);
// What is paid each period: P + extra.
double paymentEachPeriod(const LoanTerms& terms);

struct ScheduleRow {
    int n = 0;
    double payment = 0;
    double interest = 0;
    double principal = 0;  // what the payment took off the balance
    double balance = 0;    // after the payment, never shown below the balloon
};

struct Schedule {
    std::vector<ScheduleRow> rows;
    double interestPaid = 0;
};

enum class Outcome { Clears, CannotClear, BeyondLimit };

// The schedule of a loan that clears, or the reason it does not (one of the three texts above);
// a loan beyond the limit has both the reason and its first kMaxPeriods rows.
struct Amortisation {
    Outcome outcome = Outcome::Clears;
    std::optional<std::string_view> reason;
    Schedule schedule;
    bool clears() const { return outcome == Outcome::Clears; }
};

Amortisation amortise(const LoanTerms& terms);

}  // namespace oxbel::loans
