/*
 * Reads a stored loan into LoanTerms and works out its periodic rate, regular payment and
 * amortisation. termsOf feeds everything else. regularRepayment prefers a typed repayment and
 * otherwise calls amortisingPayment. amortise walks the balance period by period until it reaches
 * the balloon, finds it cannot clear, or runs past kMaxPeriods.
 */
#include "core/loans/loan.hpp"

#include <algorithm>
#include <cmath>

#include "core/ledger/records.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::loans {

namespace {

constexpr double kZeroRate = 1e-9;
constexpr double kHalfCent = 0.005;

double numberOf(const json::Value& loan, std::string_view key) { return ledger::readNumber(loan[key]); }

// A number or any other non-text value counts as present; only null or an empty string does not.
bool hasText(const json::Value& v) { return !(v.isNull() || (v.isString() && v.asString().empty())); }

}  // namespace

std::string_view kindLabel(std::string_view kind) {
    for (const LoanKind& k : kLoanKinds)
        if (k.id == kind) return k.label;
    return "Loan";
}

LoanTerms termsOf(const json::Value& loan) {
    LoanTerms t;
    t.frequency = &periods::frequencyOf(loan["freq"].asString());
    t.principal = numberOf(loan, "principal");
    t.annualRate = numberOf(loan, "annualRate");
    t.termPeriods = money::mathRound(numberOf(loan, "termYears") * t.frequency->perYear);
    // Without this check an empty repayment would read as 0; left unset, it means the payment is
    // worked out instead.
    if (hasText(loan["repayment"])) t.repayment = numberOf(loan, "repayment");
    t.extra = numberOf(loan, "extra");
    t.fv = numberOf(loan, "fv");
    t.upfrontFees = numberOf(loan, "upfrontFees");
    t.periodicFees = numberOf(loan, "periodicFees");
    return t;
}

double periodicRate(double annualRate, int perYear) {
    const double r = annualRate / 100 / perYear;
    return std::fabs(r) < kZeroRate ? 0 : r;
}

double periodicRate(const LoanTerms& terms) { return periodicRate(terms.annualRate, terms.frequency->perYear); }

double amortisingPayment(double principal, double r, double periods, double fv) {
    if (periods <= 0) return 0;
    // With no interest the gap is spread evenly: 1200 down to 0 over 12 periods is 100 each.
    if (r == 0) return (principal - fv) / periods;
    const double growth = std::pow(1 + r, periods);
    // So long a term that the growth overflows: the payment has reached its limit, the interest.
    if (!std::isfinite(growth)) return principal * r;
    return (principal * r * growth - fv * r) / (growth - 1);
}

double regularRepayment(const LoanTerms& terms) {
    if (terms.repayment && *terms.repayment > 0) return *terms.repayment;
    return amortisingPayment(terms.principal, periodicRate(terms), terms.termPeriods, terms.fv);
}

double paymentEachPeriod(const LoanTerms& terms) { return regularRepayment(terms) + terms.extra; }

Amortisation amortise(const LoanTerms& terms) {
    Amortisation result;
    const double r = periodicRate(terms);
    const double b = paymentEachPeriod(terms);
    // When the principal is already at or below the balloon there are no rows, and the outcome
    // stays Clears.
    if (terms.principal <= terms.fv) return result;
    // The negated test also catches a NaN payment. A payment no bigger than the first period's
    // interest never brings the balance down.
    if (!(b > 0) || (r != 0 && b <= terms.principal * r)) {
        result.outcome = Outcome::CannotClear;
        result.reason = b > 0 ? kBalanceGrows : kNoRepayment;
        return result;
    }
    Schedule& s = result.schedule;
    double balance = terms.principal;
    for (int n = 1; balance > terms.fv + kHalfCent; ++n) {
        if (n > kMaxPeriods) {
            result.outcome = Outcome::BeyondLimit;
            result.reason = kBeyondLimit;
            return result;
        }
        const double interest = balance * r;
        // The last payment is cut to what reaches the balloon. At balance 50, r 0.01, b 100 and fv
        // 0, the interest is 0.5, the payment is 50.5, and the balance becomes 0.
        const double payment = std::min(b, balance + interest - terms.fv);
        const double principalPart = payment - interest;
        balance -= principalPart;
        // Floating-point drift can take the balance just under the balloon; the row shows the
        // balloon instead.
        s.rows.push_back({n, payment, interest, principalPart, std::max(balance, terms.fv)});
        s.interestPaid += interest;
    }
    return result;
}

}  // namespace oxbel::loans
