#pragma once
// The small time-value-of-money calculator beside the loans: future and present value, an
// annuity, a perpetuity and a loan repayment.
//
// Invariants:
// - r = rate ÷ 100 ÷ perYear of the chosen compounding (zero below 10^-9 in size) and
//   n = round(years × perYear), as for a loan; the perpetuity compounds nothing and counts a
//   year's payments as payment × perYear.
// - A stream of payments (annuity, repayment) needs n above 0, and a perpetuity a discount rate
//   above its growth; otherwise there is no value, never a division by zero.

#include <optional>
#include <string>
#include <string_view>

namespace oxbel::loans {

enum class CalculatorTab { FutureValue, PresentValue, Annuity, Perpetuity, Repayment };

// The tab with this id ("fv", "pv", "annuity", "perpetuity", "repayment"); future value otherwise.
CalculatorTab calculatorTabOf(std::string_view id);

struct CalculatorInput {
    CalculatorTab tab = CalculatorTab::FutureValue;
    double amount = 10000;
    double rate = 6;
    double years = 10;
    std::string compounding = "monthly";
    double payment = 500;
    double growth = 0;
};

struct CalculatorAnswer {
    std::optional<double> value;
    std::optional<double> second;  // the annuity invested instead, or a repayment's total interest
    double periods = 0;            // n
    double yearlyPayment = 0;      // the perpetuity's payment × perYear
};

CalculatorAnswer workOut(const CalculatorInput& input);

}  // namespace oxbel::loans
