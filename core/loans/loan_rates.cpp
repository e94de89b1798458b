/*
 * Works out a loan's effective annual rate and its APR. The APR is the rate at which the payments
 * plus periodic fees repay the principal less upfront fees, found by halving a range of periodic
 * rates.
 */
#include "core/loans/loan_rates.hpp"

#include <cmath>

namespace oxbel::loans {

namespace {

constexpr double kTolerance = 1e-9;
constexpr int kHalvings = 60;

}  // namespace

double effectiveAnnualRate(const LoanTerms& terms) {
    // For example, r = 0.005 compounded 12 times gives 1.005^12 − 1, about 6.17%.
    return (std::pow(1 + periodicRate(terms), terms.frequency->perYear) - 1) * 100;
}

std::optional<double> aprPercent(const LoanTerms& terms) {
    const double payment = terms.repayment && *terms.repayment > 0
                               ? *terms.repayment
                               : amortisingPayment(terms.principal, periodicRate(terms), terms.termPeriods, 0);
    const double target = payment + terms.periodicFees;
    const double net = terms.principal - terms.upfrontFees;
    const double n = terms.termPeriods;
    if (net <= 0 || n <= 0 || !(target > 0)) return std::nullopt;
    const double evenShare = net / n;
    // Payments below an even share of the net amount would need a negative rate, so there is no
    // APR.
    if (target < evenShare - kTolerance) return std::nullopt;
    if (std::fabs(target - evenShare) <= kTolerance) return 0.0;
    auto paymentAt = [&](double x) { return amortisingPayment(net, std::fabs(x) < kTolerance ? 0 : x, n, 0); };
    // If even a 100% periodic rate calls for less than the target, the search range cannot hold
    // the answer.
    if (paymentAt(1) < target) return std::nullopt;
    double low = 0;
    double high = 1;
    // The payment rises with the rate, so a short payment moves low up. Sixty halvings narrow [0,
    // 1] to within 2^-60, and the midpoint is then turned into a yearly percent with perYear.
    for (int step = 0; step < kHalvings; ++step) {
        const double middle = (low + high) / 2;
        if (paymentAt(middle) < target)
            low = middle;
        else
            high = middle;
    }
    return (low + high) / 2 * terms.frequency->perYear * 100;
}

}  // namespace oxbel::loans
