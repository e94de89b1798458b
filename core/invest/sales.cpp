/*
 * Plans a sale from one holding without changing it. saleOrder puts the parcels that still have
 * units into matching order. planSale checks the sale against the units held, takes units parcel
 * by parcel, and totals proceeds, cost base, gain and discountable gain.
 */
#include "core/invest/sales.hpp"

#include <algorithm>

#include "core/dates/dates.hpp"

namespace oxbel::invest {

namespace {

// Text shorter than ten characters reads as no date. Otherwise only the first ten characters are
// read, so "2024-07-01T09:30" reads as 2024-07-01.
std::optional<dates::CivilDate> calendarDay(std::string_view text) {
    return text.size() < 10 ? std::nullopt : dates::readRealDate(text.substr(0, 10));
}

// Undated parcels first in list order, then dated ones oldest first.
std::vector<OpenParcel> saleOrder(const Holding& holding) {
    std::vector<OpenParcel> open;
    for (const OpenParcel& p : openParcels(holding))
        if (p.left > 0) open.push_back(p);
    // Dates are compared as text, so the order is chronological only for a fixed-width
    // year-month-day form. The stable sort keeps list order among equal keys.
    std::stable_sort(open.begin(), open.end(), [](const OpenParcel& a, const OpenParcel& b) {
        const bool aDated = !a.parcel->date.empty(), bDated = !b.parcel->date.empty();
        if (aDated != bDated) return !aDated;
        return a.parcel->date < b.parcel->date;
    });
    return open;
}

}  // namespace

bool heldOverTwelveMonths(std::string_view acquired, std::string_view sold) {
    const auto bought = calendarDay(acquired);
    const auto sale = calendarDay(sold);
    if (!bought || !sale) return false;
    dates::CivilDate anniversary{bought->year + 1, bought->month, 0};
    anniversary.day = std::min(bought->day, dates::daysInMonth(anniversary.year, anniversary.month));
    // Bought 2023-03-15, a sale on 2024-03-15 answers false and one on 2024-03-16 answers true.
    return *sale > anniversary;
}

Result<Disposal> planSale(const Holding& holding, const Sale& sale, std::string id) {
    using R = Result<Disposal>;
    if (!(sale.units > 0)) return R::failure("Units must be a positive number.");
    const std::vector<OpenParcel> open = saleOrder(holding);
    double held = 0;
    for (const OpenParcel& p : open) held += p.left;
    if (sale.units > held + kUnitTolerance)
        return R::failure("Only " + plainNumber(held) + " units held, so " + plainNumber(sale.units) + " can't be sold.");

    Disposal d;
    d.id = std::move(id);
    d.date = sale.date;
    d.units = sale.units;
    d.price = sale.price;
    d.fees = sale.fees;
    d.notes = sale.notes;
    double remaining = sale.units, costBase = 0;
    for (const OpenParcel& p : open) {
        if (remaining < kUnitTolerance) break;
        const double take = std::min(p.left, remaining);
        const Parcel& parcel = *p.parcel;
        // Fees are apportioned by units taken: a parcel of 100 units with fees of 20, sold 25,
        // carries 5. A parcel of zero units carries none instead of dividing by zero.
        const double fees = parcel.units > 0 ? parcel.fees * take / parcel.units : 0;
        const double base = cents(take * parcel.price + fees);
        d.matched.push_back({parcel.id, take, parcel.date, base, heldOverTwelveMonths(parcel.date, sale.date)});
        costBase += base;
        remaining -= take;
    }
    // Proceeds use all the units sold, even when the tolerance let the loop match slightly fewer.
    d.proceeds = cents(sale.units * sale.price - sale.fees);
    d.costBase = cents(costBase);
    d.gain = cents(d.proceeds - d.costBase);
    double discountable = 0;
    for (const Match& m : d.matched) {
        if (!m.discountEligible) continue;
        // Each eligible parcel's share is its unit share of proceeds less its own cost base. With
        // proceeds of 1000 for 100 units, 40 units costing 300 give 100. Negative shares add
        // nothing here; the cap below brings in the overall gain.
        const double share = d.proceeds * m.units / sale.units - m.costBase;
        if (share > 0) discountable += share;
    }
    d.discountableGain = cents(std::min(discountable, std::max(0.0, d.gain)));
    return d;
}

Holding withDisposal(Holding holding, Disposal disposal) {
    holding.disposals.push_back(std::move(disposal));
    return holding;
}

}  // namespace oxbel::invest
