#pragma once
// The tax estimate for any reporting window, as the insights show it.
//
// Invariants:
// - A financial year window (fyNNNN, or fytd for today's financial year) is estimated as it
//   stands, on that year's scale.
// - Any other window is scaled to a full year (divided by its length in years) and estimated on
//   the scale of today's financial year: the brackets are not linear, so a slice of a year's tax
//   is never the tax on a slice. The unscaled figures travel with it.
// - Private hospital cover is assumed (no surcharge); no capital gains, no franking credits.

#include <string_view>

#include "core/tax/tax_estimate.hpp"

namespace oxbel::tax {

struct WindowEstimate {
    TaxEstimate estimate;
    bool annualised = false;
    double windowIncome = 0;      // earned in the window, unscaled
    double windowDeductions = 0;  // deductible expenses in the window, unscaled
    int financialYear = 0;        // the year whose scale was used
};

WindowEstimate windowEstimate(double income, double deductions, std::string_view periodKey, std::string_view today);

}  // namespace oxbel::tax
