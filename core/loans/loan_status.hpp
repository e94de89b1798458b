#pragma once
// Where a loan stands on a given day, and the figures summed over every loan.
//
// Invariants:
// - Payments are counted from the loan's start date (its first payment), both dates read as
//   calendar days; nothing is counted when either is missing or the day is not after the start.
// - Month-based counts keep the start's day of month, held to the length of shorter months: a
//   loan starting 31 January has made its second payment on 28 February of a common year.
// - `today` is always an argument; nothing here reads a clock.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/loans/loan.hpp"

namespace oxbel::loans {

// Payments made from `start` to `today` at `frequency`'s rhythm (0 when either does not read).
int paymentsMade(std::string_view start, std::string_view today, const periods::Frequency& frequency);

// `start` moved on by `periods` steps of `frequency`; none when `start` does not read.
std::optional<std::string> dateAfter(std::string_view start, const periods::Frequency& frequency, int periods);

struct LoanStatus {
    double balance = 0;
    int periodsDone = 0;
    std::optional<int> periodsLeft;  // none beyond the limit
    double interestSoFar = 0;
    std::optional<double> interestToCome;  // none unless the loan clears
    double progress = 0;  // 1 − balance ÷ principal, not held between 0 and 1
    std::optional<std::string> payoffDate;  // only for a loan that clears, from a readable start
};

LoanStatus statusOf(const LoanTerms& terms, const Amortisation& plan, std::string_view startDate, std::string_view today);

// What paying the extra saves against the same loan without it; none without an extra above 0 or
// when either loan does not clear.
struct ExtraSaving {
    int periodsSaved = 0;
    double interestSaved = 0;
};
std::optional<ExtraSaving> extraSaving(const LoanTerms& terms, const Amortisation& plan);

// One stored loan with everything worked out for `today`.
struct LoanFigures {
    json::Value record;
    LoanTerms terms;
    Amortisation plan;
    LoanStatus status;
};
LoanFigures loanFigures(const json::Value& record, std::string_view today);

struct LoanTotals {
    double stillOwing = 0;
    double repaymentsAMonth = 0;  // every loan's P + extra as a monthly amount
    double interest = 0;  // over the loans that clear
    double totalCost = 0;  // every principal plus that interest
};
LoanTotals totalsOf(const std::vector<LoanFigures>& loans);

}  // namespace oxbel::loans
