#pragma once
// A financial year's figures from the holdings: the net capital gain of the holdings taxed as
// capital gains, the trading income of those taxed as ordinary income, and the dividends with
// their franking credits. The tax estimate and the tax screen take them from here.
//
// Invariants:
// - A disposal or dividend belongs to the financial year its date falls in.
// - Losses come off the gains that earn no discount first, then off the discountable gains, and
//   only then is the 50 % discount taken. Losses beyond the year's gains are carried, and losses
//   carried from earlier years are not brought in.
// - Totals are rounded to cents; events are ordered by date (stable).

#include <string>
#include <vector>

#include "core/invest/holding.hpp"

namespace oxbel::invest {

struct DisposalEvent {
    Disposal disposal;
    std::string ticker;
    std::string name;
    std::string account;
};

struct CapitalGains {
    std::vector<DisposalEvent> events;
    double totalGains = 0;
    double totalLosses = 0;
    double discountApplied = 0;
    double netCapitalGain = 0;
    double carriedLoss = 0;
};

struct TradingIncome {
    std::vector<DisposalEvent> events;
    double net = 0;
};

struct DividendEvent {
    Dividend dividend;
    std::string ticker;
    std::string name;
    std::string account;
};

struct Dividends {
    std::vector<DividendEvent> events;
    double franked = 0;
    double unfranked = 0;
    double frankingCredits = 0;
    double cash = 0;
    double grossedUp = 0;
};

CapitalGains capitalGainsForYear(const std::vector<Holding>& holdings, int financialYear);
TradingIncome tradingIncomeForYear(const std::vector<Holding>& holdings, int financialYear);
Dividends dividendsForYear(const std::vector<Holding>& holdings, int financialYear);

// franked × rate ÷ (1 − rate), rounded to cents; 0 for a rate outside (0, 1).
double frankingCredit(double franked, double companyRate = 0.3);

// The financial years (start years) of every disposal and dividend.
std::vector<int> holdingYears(const std::vector<Holding>& holdings);

}  // namespace oxbel::invest
