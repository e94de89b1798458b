/*
 * Builds a financial year's tax figures from holdings. disposalsIn picks the capital-gains or the
 * income holdings' disposals dated in the year and orders them. Capital gains and trading income
 * total those disposals. Dividends and holdingYears walk the holdings directly. Each result is
 * computed fresh, with no shared state.
 */
#include "core/invest/tax_figures.hpp"

#include <algorithm>
#include <set>

#include "core/periods/periods.hpp"

namespace oxbel::invest {

namespace {

// `income` chooses which holdings count by isIncome(). Each event copies the disposal together
// with its holding's ticker, name and account.
std::vector<DisposalEvent> disposalsIn(const std::vector<Holding>& holdings, int financialYear, bool income) {
    std::vector<DisposalEvent> events;
    for (const Holding& h : holdings) {
        if (h.isIncome() != income) continue;
        for (const Disposal& d : h.disposals)
            if (periods::isInFinancialYear(d.date, financialYear)) events.push_back({d, h.ticker, h.name, h.account});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const DisposalEvent& a, const DisposalEvent& b) { return a.disposal.date < b.disposal.date; });
    return events;
}

}  // namespace

CapitalGains capitalGainsForYear(const std::vector<Holding>& holdings, int financialYear) {
    CapitalGains out;
    out.events = disposalsIn(holdings, financialYear, false);
    double gains = 0, discountable = 0, losses = 0;
    for (const DisposalEvent& e : out.events) {
        // A disposal with a gain of exactly zero counts among the gains and adds its discountable
        // gain.
        if (e.disposal.gain >= 0) {
            gains += e.disposal.gain;
            discountable += e.disposal.discountableGain;
        } else {
            losses += -e.disposal.gain;
        }
    }
    // The part of the gains that earns no discount.
    const double other = std::max(0.0, gains - discountable);
    const double used = std::min(losses, other);
    const double lossLeft = losses - used;
    // Example: gains 1000 of which 600 discountable, losses 700. Other is 400 and all of it is
    // used. The remaining 300 of losses brings the discounted base down to 300, the discount is
    // 150, and the net capital gain is 150.
    const double discountedBase = std::max(0.0, discountable - lossLeft);
    const double otherAfterLosses = std::max(0.0, other - used);
    const double discount = discountedBase * 0.5;
    out.totalGains = cents(gains);
    out.totalLosses = cents(losses);
    out.discountApplied = cents(discount);
    out.netCapitalGain = cents(std::max(0.0, otherAfterLosses + discountedBase - discount));
    // Measured against all gains before the discount. In the example above, 700 of losses against
    // 1000 of gains carries nothing.
    out.carriedLoss = cents(std::max(0.0, losses - gains));
    return out;
}

TradingIncome tradingIncomeForYear(const std::vector<Holding>& holdings, int financialYear) {
    TradingIncome out;
    out.events = disposalsIn(holdings, financialYear, true);
    double net = 0;
    // Losses and gains net here, so the result can be negative.
    for (const DisposalEvent& e : out.events) net += e.disposal.gain;
    out.net = cents(net);
    return out;
}

Dividends dividendsForYear(const std::vector<Holding>& holdings, int financialYear) {
    Dividends out;
    for (const Holding& h : holdings)
        for (const Dividend& d : h.dividends)
            if (periods::isInFinancialYear(d.date, financialYear)) out.events.push_back({d, h.ticker, h.name, h.account});
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const DividendEvent& a, const DividendEvent& b) { return a.dividend.date < b.dividend.date; });
    double franked = 0, unfranked = 0, credits = 0;
    for (const DividendEvent& e : out.events) {
        franked += e.dividend.frankedAmount;
        unfranked += e.dividend.unfrankedAmount;
        credits += e.dividend.frankingCredit;
    }
    out.franked = cents(franked);
    out.unfranked = cents(unfranked);
    out.frankingCredits = cents(credits);
    // Cash and grossed-up amounts are built from the rounded totals, so they add up exactly as
    // displayed.
    out.cash = cents(out.franked + out.unfranked);
    out.grossedUp = cents(out.cash + out.frankingCredits);
    return out;
}

double frankingCredit(double franked, double companyRate) {
    if (!(companyRate > 0 && companyRate < 1)) return 0;
    // Franked 70 at rate 0.3 gives 70 × 0.3 ÷ 0.7 = 30.
    return cents(franked * companyRate / (1 - companyRate));
}

std::vector<int> holdingYears(const std::vector<Holding>& holdings) {
    std::set<int> years;
    for (const Holding& h : holdings) {
        for (const Disposal& d : h.disposals)
            if (auto fy = periods::financialYearOf(d.date)) years.insert(*fy);
        for (const Dividend& d : h.dividends)
            if (auto fy = periods::financialYearOf(d.date)) years.insert(*fy);
    }
    // The set gives each year once, in ascending order.
    return {years.begin(), years.end()};
}

}  // namespace oxbel::invest
