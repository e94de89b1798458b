/*
 * Applies corporate actions to a copy of a holding and returns that copy with the action recorded,
 * plus any capital gain the action created. Each apply function checks its input, then picks
 * parcels with heldOn or openOn and changes their units or prices. Each appends an actionRecord
 * carrying the stamp's id and time, the kind and a description. Splits also rescale the matched
 * units of earlier disposals. Returns of capital and cost base adjustments move prices through
 * movePrices, which floors them at 0 and reports the shortfall as excess.
 */
#include "core/invest/actions.hpp"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/money/number_format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::invest {

namespace {

bool heldOn(const Parcel& parcel, const std::string& date) {
    // An empty date on either side counts as held, so an undated action covers every parcel and an
    // undated parcel is covered by every action. A parcel dated on the action day counts as held.
    return date.empty() || parcel.date.empty() || parcel.date <= date;
}

std::string parcels(std::size_t count) { return std::to_string(count) + (count == 1 ? " parcel" : " parcels"); }

// Rounded to cents first, then shown with exactly two decimal places.
std::string dollars(double v) { return money::formatNumber(cents(v), 2, 2); }

json::Value actionRecord(const ActionStamp& stamp, std::string_view kind, const std::string& date,
                         const std::string& notes, const std::string& describe,
                         std::initializer_list<json::Member> own) {
    json::Object members{{"id", stamp.id}, {"appliedAt", stamp.appliedAt}, {"kind", kind}, {"date", date},
                         {"notes", notes}, {"describe", describe}};
    // The kind's own members follow the common ones.
    members.insert(members.end(), own.begin(), own.end());
    return json::Value(std::move(members));
}

// Lowers or raises each chosen parcel's price by `perUnit`; a price below 0 becomes 0 and the
// shortfall × units left is the excess answered.
double movePrices(Holding& holding, const std::unordered_map<std::string, double>& left, double perUnit) {
    double excess = 0;
    for (Parcel& p : holding.lots) {
        auto found = left.find(p.id);
        if (found == left.end()) continue;
        const double price = p.price + perUnit;
        // The shortfall is charged on units left, not the parcel's whole units. For example, price
        // 1.50, perUnit -2 and 100 units left give -0.50, so the price becomes 0 and excess grows
        // by 50.
        if (price < 0) excess += -price * found->second;
        p.price = sixDecimals(std::max(0.0, price));
    }
    return cents(excess);
}

// The open parcels held on `date`, by id with their units left.
std::unordered_map<std::string, double> openOn(const Holding& holding, const std::string& date) {
    std::unordered_map<std::string, double> out;
    for (const OpenParcel& p : openParcels(holding))
        if (p.left > 0 && heldOn(*p.parcel, date)) out.emplace(p.parcel->id, p.left);
    return out;
}

constexpr std::string_view kNoParcels = "No parcels were held on that date.";

}  // namespace

Result<Applied> applySplit(const Holding& holding, const std::string& date, double ratio, const std::string& notes,
                           const ActionStamp& stamp) {
    using R = Result<Applied>;
    // Written as !(ratio > 0) so that NaN is refused as well.
    if (!(ratio > 0)) return R::failure("Ratio must be greater than zero.");
    if (ratio == 1) return R::failure("A ratio of 1 changes nothing.");
    Holding next = holding;
    std::unordered_set<std::string> scaled;
    for (Parcel& p : next.lots) {
        if (!heldOn(p, date)) continue;
        // Units are multiplied and price divided by the same ratio, so their product holds up to
        // rounding: 2-for-1 on 100 units at 3.00 gives 200 at 1.50.
        p.units = sixDecimals(p.units * ratio);
        p.price = sixDecimals(p.price / ratio);
        scaled.insert(p.id);
    }
    if (scaled.empty()) return R::failure(std::string(kNoParcels));
    for (Disposal& d : next.disposals) {
        // Only disposals dated before the action are rescaled, so their matched units stay in step
        // with the parcels scaled above; with an empty date every disposal is rescaled.
        if (!date.empty() && d.date >= date) continue;
        for (Match& m : d.matched)
            if (scaled.contains(m.lotId)) m.units = sixDecimals(m.units * ratio);
    }
    const std::string shape = ratio > 1 ? "Split " + plainNumber(ratio) + "-for-1"
                                        : "Consolidation 1-for-" + plainNumber(1 / ratio);
    next.actions.push_back(actionRecord(stamp, "split", date, notes, shape + " across " + parcels(scaled.size()),
                                        {{"ratio", ratio}}));
    return Applied{std::move(next), 0};
}

Result<Applied> applyReturnOfCapital(const Holding& holding, const std::string& date, double perUnit,
                                     const std::string& notes, const ActionStamp& stamp) {
    using R = Result<Applied>;
    if (!(perUnit > 0)) return R::failure("Amount per unit must be greater than zero.");
    const auto open = openOn(holding, date);
    if (open.empty()) return R::failure(std::string(kNoParcels));
    double units = 0;
    // The total units left, used only for the recorded amount: 100 units at 0.25 per unit records
    // 25.
    for (const auto& [id, left] : open) units += left;
    Holding next = holding;
    // The per-unit amount is negated so prices fall.
    const double excess = movePrices(next, open, -perUnit);
    std::string describe = "Return of capital $" + plainNumber(perUnit) + " per unit across " + parcels(open.size());
    if (excess > 0) describe += ". $" + dollars(excess) + " above cost base is a capital gain this year";
    next.actions.push_back(actionRecord(stamp, "returnOfCapital", date, notes, describe,
                                        {{"perUnit", perUnit}, {"amount", cents(units * perUnit)}}));
    return Applied{std::move(next), excess};
}

Result<Applied> applyCostBaseAdjustment(const Holding& holding, const std::string& date, double amount,
                                        int statementYear, const std::string& notes, const ActionStamp& stamp) {
    using R = Result<Applied>;
    if (!std::isfinite(amount) || amount == 0) return R::failure("Enter the amount from the statement.");
    const auto open = openOn(holding, date);
    bool anyHeld = false;
    // Checked over all parcels held on the date, sold or not. A holding whose held parcels are all
    // sold gets "No units held." rather than kNoParcels.
    for (const Parcel& p : holding.lots) anyHeld = anyHeld || heldOn(p, date);
    if (!anyHeld) return R::failure(std::string(kNoParcels));
    double units = 0;
    for (const auto& [id, left] : open) units += left;
    if (!(units > 0)) return R::failure("No units held.");
    Holding next = holding;
    // The amount is spread evenly over units left: -50 over 200 units moves each open parcel's
    // price by -0.25.
    const double excess = movePrices(next, open, amount / units);
    std::string describe = std::string(amount > 0 ? "Increase" : "Reduction") + " of $" + dollars(std::fabs(amount)) +
                           " to cost base";
    if (statementYear > 0) {
        // Two digits with a leading zero, so a year ending in 09 shows "09" and its successor
        // "10".
        const auto two = [](int y) { return (y % 100 < 10 ? "0" : "") + std::to_string(y % 100); };
        describe += " (FY" + two(statementYear) + "-" + two(statementYear + 1) + " statement)";
    }
    if (excess > 0) describe += ". $" + dollars(excess) + " below cost base is a capital gain this year";
    // Without a statement year the record's fy is null.
    json::Value fy = statementYear > 0 ? json::Value(statementYear) : json::Value();
    next.actions.push_back(actionRecord(stamp, "costBaseAdjustment", date, notes, describe,
                                        {{"amount", amount}, {"fy", fy}}));
    return Applied{std::move(next), excess};
}

Result<Applied> addReinvestedParcel(const Holding& holding, const std::string& date, double units, double price,
                                    const std::string& notes, const ActionStamp& stamp, const std::string& parcelId) {
    using R = Result<Applied>;
    if (!(units > 0)) return R::failure("Units must be greater than zero.");
    if (!(price >= 0)) return R::failure("Price cannot be negative.");
    Holding next = holding;
    // The new parcel takes the caller's parcelId and the action's date; its units and price are
    // rounded to six decimals, like those recorded in the action.
    next.lots.push_back({json::Value(json::Object{}), parcelId, date, false, sixDecimals(units), sixDecimals(price), 0,
                         true, {}});
    next.actions.push_back(actionRecord(stamp, "drp", date, notes,
                                        plainNumber(units) + " units reinvested at $" + plainNumber(price),
                                        {{"units", sixDecimals(units)}, {"price", sixDecimals(price)}}));
    // Adding a parcel creates no gain, so the excess is 0.
    return Applied{std::move(next), 0};
}

std::string excessNotice(double excessGain) {
    return "$" + dollars(excessGain) + " fell below the cost base. That is a capital gain this year.";
}

}  // namespace oxbel::invest
