#pragma once
// One financial year as the tax screen and its reports see it: the rows that count under the
// chosen filters, the rows that still lack a profile, income grouped by profile, and the estimate.
//
// Invariants:
// - The working set is the rows that count (classify's `counts`) in the year, narrowed to the
//   chosen month and profile (a row without a profile is "Personal"); it is ordered by date,
//   oldest first, as every report lists it.
// - The unassigned set ignores the month and profile filters: one row of the year without a
//   profile locks the whole year, since every figure of it could be wrong without it.
// - Income is salary or business by the tax type of the profile it carries; a profile name with
//   no profile record is typed by its name alone.
// - The estimate's inputs are this working set's earned income and deductible expenses, and the
//   year's net capital gain, franking credits and trading income from the holdings (the trading
//   income counts as income); the holdings' figures are for the whole year, whatever the filters;
//   a chosen month is estimated on its own figures, never scaled to a year.
// - Sums are taken in whole cents, so a total never drifts from its rows.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/invest/tax_figures.hpp"
#include "core/ledger/records.hpp"
#include "core/tax/tax_estimate.hpp"

namespace oxbel::tax {

struct TaxFilters {
    int financialYear = 0;
    std::string month;    // YYYY-MM, "" for all months
    std::string profile;  // "" for all profiles
};

struct IncomeGroup {
    std::string profile;
    std::string taxType;  // "salary" or "business"
    std::int64_t cents = 0;
    std::vector<ledger::TxPtr> rows;
};

struct TaxYear {
    TaxFilters filters;
    std::vector<int> years;           // offered: the current year, every row's, disposal's and dividend's, newest first
    std::vector<std::string> months;  // the chosen year's months that have rows (YYYY-MM)
    std::vector<ledger::TxPtr> unassigned;
    std::vector<ledger::TxPtr> working;
    std::vector<ledger::TxPtr> business;  // the working rows whose profile is typed "business"
    std::vector<IncomeGroup> incomeGroups;  // largest total first
    std::int64_t salaryCents = 0;
    std::int64_t businessCents = 0;
    std::int64_t incomeCents = 0;
    std::int64_t deductionCents = 0;
    bool hospitalCover = true;
    invest::CapitalGains capitalGains;
    invest::TradingIncome trading;
    invest::Dividends dividends;
    TaxEstimate estimate;

    bool locked() const { return !unassigned.empty(); }
};

// `today` (YYYY-MM-DD) gives the current financial year offered first.
TaxYear taxYear(const ledger::LedgerData& ledger, const TaxFilters& filters, std::string_view today);

// The tax type of a profile name under the ledger's profiles.
std::string taxTypeNamed(const ledger::LedgerData& ledger, std::string_view profile);

// The gate's title: "3 transactions still need a profile".
std::string gateTitle(std::size_t count);

}  // namespace oxbel::tax
