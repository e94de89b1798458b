#pragma once
// What a loan's interest costs across a year: the effective annual rate and the rate once fees
// are counted (APR).
//
// Invariants:
// - Rates are percentages a year; the periodic rate compounds `perYear` times.
// - The APR is the periodic rate x at which the loan, less its upfront fees, would be repaid over
//   the same term by the repayment plus the fee charged with each one, times perYear. It is found
//   by 60 halvings of [0, 1]; a rate outside that range (or a loan without a repayment, a term or
//   anything left after the fees) has none.

#include <optional>

#include "core/loans/loan.hpp"

namespace oxbel::loans {

// ((1 + r)^perYear − 1) × 100.
double effectiveAnnualRate(const LoanTerms& terms);

// The rate with fees, percent a year; none when it cannot be worked out.
std::optional<double> aprPercent(const LoanTerms& terms);

}  // namespace oxbel::loans
