/*
 * Works out the calculator's answer for the chosen tab. The compounding frequency gives the
 * periodic rate and the period count, and each tab applies its own formula. Where a tab has no
 * answer, value or second is left empty.
 */
#include "core/loans/calculator.hpp"

#include <array>
#include <cmath>
#include <tuple>
#include <utility>

#include "core/loans/loan.hpp"
#include "core/money/rounding.hpp"
#include "core/periods/frequencies.hpp"

namespace oxbel::loans {

namespace {

constexpr std::array<std::pair<std::string_view, CalculatorTab>, 5> kTabIds{{
    {"fv", CalculatorTab::FutureValue},
    {"pv", CalculatorTab::PresentValue},
    {"annuity", CalculatorTab::Annuity},
    {"perpetuity", CalculatorTab::Perpetuity},
    {"repayment", CalculatorTab::Repayment},
}};

// Payment × (1 − (1 + r)^−n) ÷ r and payment × ((1 + r)^n − 1) ÷ r: what the stream is worth
// today, and what it grows to.
std::pair<double, double> annuityValues(double payment, double r, double n) {
    // At a zero rate nothing grows, so both values are the plain sum of the n payments.
    if (r == 0) return {payment * n, payment * n};
    return {payment * (1 - std::pow(1 + r, -n)) / r, payment * (std::pow(1 + r, n) - 1) / r};
}

}  // namespace

CalculatorTab calculatorTabOf(std::string_view id) {
    for (const auto& [tabId, tab] : kTabIds)
        if (tabId == id) return tab;
    // An unknown id falls back to future value.
    return CalculatorTab::FutureValue;
}

CalculatorAnswer workOut(const CalculatorInput& in) {
    const periods::Frequency& compounding = periods::frequencyOf(in.compounding);
    const double r = periodicRate(in.rate, compounding.perYear);
    CalculatorAnswer a;
    // For example, 10 years at a frequency with perYear 12 gives n = 120, and rate 6 gives r =
    // 0.005.
    a.periods = money::mathRound(in.years * compounding.perYear);
    a.yearlyPayment = in.payment * compounding.perYear;
    const double n = a.periods;
    switch (in.tab) {
    case CalculatorTab::FutureValue:
        // With n = 0, both future and present value equal the amount itself.
        a.value = in.amount * std::pow(1 + r, n);
        break;
    case CalculatorTab::PresentValue:
        a.value = in.amount / std::pow(1 + r, n);
        break;
    case CalculatorTab::Annuity:
        if (n > 0) std::tie(a.value, a.second) = annuityValues(in.payment, r, n);
        break;
    case CalculatorTab::Perpetuity:
        // The perpetuity uses the yearly rates, not r. A 500 payment at perYear 12 is 6000 a year,
        // and at rate 6 and growth 0 the value is 6000 ÷ 0.06 = 100000.
        if (const double divisor = in.rate / 100 - in.growth / 100; divisor > 0) a.value = a.yearlyPayment / divisor;
        break;
    case CalculatorTab::Repayment:
        if (n > 0) {
            const double p = amortisingPayment(in.amount, r, n, 0);
            a.value = p;
            // Total interest is everything paid over the n periods, less the amount borrowed.
            a.second = p * n - in.amount;
        }
        break;
    }
    return a;
}

}  // namespace oxbel::loans
