#pragma once
// The estimate of what an Australian resident individual owes for a financial year: income tax on
// the resident scale, less the low income tax offset and any franking credits, plus the Medicare
// levy and, without private hospital cover, the Medicare levy surcharge.
//
// Invariants:
// - Pure arithmetic on plain numbers: every input that is negative or not a finite number counts
//   as 0, and no amount is rounded here (screens round for display).
// - A scale applies from its financial year (the start year) until a newer one takes over. A year
//   before the oldest scale uses the oldest with `scaleKnown` false; a year that is not a number
//   uses the newest, also not known.
// - The Medicare levy thresholds are chosen the same way, marked current only in their own year.
// - `tax` may be negative: franking credits beyond the tax are refunded.
// - The estimate knows nothing of tax withheld, study loans or other offsets; the screens say so.

#include <optional>
#include <string_view>

namespace oxbel::tax {

struct TaxEstimate {
    double income = 0;  // ledger income + capital gain + franking credits
    double ledgerIncome = 0;
    double capitalGain = 0;
    double frankingCredits = 0;
    double deductions = 0;
    double taxable = 0;
    double grossTax = 0;
    double lito = 0;
    double tax = 0;
    double medicare = 0;
    double surcharge = 0;
    double surchargeRate = 0;
    double total = 0;
    double marginalRate = 0;
    double deductionSaving = 0;
    int scaleYear = 0;
    bool scaleKnown = false;
    int levyThresholdYear = 0;
    bool levyThresholdsCurrent = false;
};

struct TaxInputs {
    double ledgerIncome = 0;
    double deductions = 0;
    std::optional<int> financialYear;  // none: not a number
    double capitalGain = 0;
    double frankingCredits = 0;
    bool hospitalCover = true;
};

TaxEstimate estimateTax(const TaxInputs& inputs);

// The surcharge in dollars on `income`; 0 with hospital cover.
double medicareSurcharge(double income, std::optional<int> financialYear, bool hospitalCover = true);

// The pieces of the estimate, for the screens that explain it.
struct ScaleChoice {
    int year = 0;
    bool known = false;
};
ScaleChoice scaleFor(std::optional<int> financialYear);
double taxByScale(double income, int scaleYear);
double marginalRate(double income, int scaleYear);
double lowIncomeOffset(double taxable);
double medicareLevy(double taxable, std::optional<int> financialYear);
// The surcharge's rate on `income`: the tier's, or 0 with hospital cover.
double surchargeRate(double income, bool hospitalCover);


}  // namespace oxbel::tax
