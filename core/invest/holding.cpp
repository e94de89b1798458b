/*
 * Reads stored holding records into the Holding model and writes them back. Each writer lays the
 * model's fields over the record's original JSON, so members the model does not know survive. A
 * record without a "lots" array reads as the single parcel its legacy units, buy price and date
 * describe, and holdingJson then drops those legacy members. Units left are recomputed on every
 * call from the disposals' matched entries, keyed by parcel id; unitsHeld and averageCost are
 * built on openParcels.
 */
#include "core/invest/holding.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/money/rounding.hpp"

namespace oxbel::invest {

namespace {

std::string text(const json::Value& object, std::string_view key) { return std::string(object[key].asString()); }
double number(const json::Value& object, std::string_view key) { return ledger::readNumber(object[key]); }
std::optional<double> optionalNumber(const json::Value& object, std::string_view key) {
    return json::lenientNumber(object[key]);
}

// The whole JSON is kept in `data` so parcelJson can write back over it and keep unknown members.
Parcel readParcel(const json::Value& v) {
    return {v,
            text(v, "id"),
            text(v, "date"),
            v["dateUnknown"].asBool(),
            number(v, "units"),
            number(v, "price"),
            number(v, "fees"),
            v["drp"].asBool(),
            text(v, "importKey")};
}

// No JSON is kept here: matchJson builds a fresh object, so unknown members on matched entries are
// not carried over.
Match readMatch(const json::Value& v) {
    return {text(v, "lotId"), number(v, "units"), text(v, "acquired"), number(v, "costBase"),
            v["discountEligible"].asBool()};
}

Disposal readDisposal(const json::Value& v) {
    Disposal d{v, text(v, "id"), text(v, "date"), number(v, "units"), number(v, "price"), number(v, "fees"),
               text(v, "notes"), number(v, "proceeds"), number(v, "costBase"), number(v, "gain"),
               number(v, "discountableGain"), {}, text(v, "importKey")};
    for (const json::Value& m : v["matched"].asArray()) d.matched.push_back(readMatch(m));
    return d;
}

Dividend readDividend(const json::Value& v) {
    const double rate = number(v, "companyRate");
    // A company rate that is missing, 0 or negative reads as 0.3.
    return {v, text(v, "id"), text(v, "date"), number(v, "frankedAmount"), number(v, "unfrankedAmount"),
            number(v, "frankingCredit"), rate > 0 ? rate : 0.3, v["drp"].asBool()};
}

// The single units, buy price and acquisition date of older records, as their one parcel.
std::vector<Parcel> legacyParcel(const json::Value& v, const std::string& holdingId) {
    const double units = number(v, "units");
    // Missing, zero, negative or NaN units give no parcels at all.
    if (!(units > 0)) return {};
    const std::string date = text(v, "acquiredDate");
    // The parcel id is the holding id plus "-1", for example "h7-1". A missing acquisition date
    // marks the date unknown, and fees are 0.
    Parcel p{json::Value(json::Object{}), holdingId + "-1", date, date.empty(), units, number(v, "buyPrice"), 0, false, {}};
    return {p};
}

json::Value withMembers(json::Value object, std::initializer_list<std::pair<std::string_view, json::Value>> members) {
    // A base that is not an object starts again as an empty object; each member is then written
    // over it in turn.
    if (!object.isObject()) object = json::Value(json::Object{});
    for (const auto& [key, value] : members) object = json::withMember(object, key, value);
    return object;
}

json::Value optionalValue(const std::optional<double>& v) { return v ? json::Value(*v) : json::Value(); }

json::Value parcelJson(const Parcel& p) {
    json::Value v = withMembers(p.data, {{"id", p.id}, {"date", p.date}, {"dateUnknown", p.dateUnknown},
                                         {"units", p.units}, {"price", p.price}, {"fees", p.fees}, {"drp", p.drp}});
    // The import key is written only when it is non-empty, so an empty key leaves any stored
    // "importKey" member untouched.
    return p.importKey.empty() ? v : json::withMember(v, "importKey", p.importKey);
}

json::Value matchJson(const Match& m) {
    return json::Value(json::Object{{"lotId", m.lotId}, {"units", m.units}, {"acquired", m.acquired},
                                    {"costBase", m.costBase}, {"discountEligible", m.discountEligible}});
}

json::Value dividendJson(const Dividend& d) {
    return withMembers(d.data, {{"id", d.id}, {"date", d.date}, {"frankedAmount", d.frankedAmount},
                                {"unfrankedAmount", d.unfrankedAmount}, {"frankingCredit", d.frankingCredit},
                                {"companyRate", d.companyRate}, {"drp", d.drp}});
}

template <typename T, typename F>
json::Value listJson(const std::vector<T>& items, F toJson) {
    json::Array out;
    out.reserve(items.size());
    for (const T& item : items) out.push_back(toJson(item));
    return json::Value(std::move(out));
}

}  // namespace

double cents(double v) { return money::roundCents(v); }
// Example: 1.23456789 × 1e6 = 1234567.89, which rounds to 1234568, giving 1.234568.
double sixDecimals(double v) { return money::mathRound(v * 1e6) / 1e6; }

std::string plainNumber(double v) {
    std::string s = money::toFixed(sixDecimals(v), 6);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative value prints as "-0.000000", which strips to "-0" and is answered as "0".
    return s == "-0" ? "0" : s;
}

Holding readHolding(const json::Value& v) {
    Holding h;
    h.data = v;
    h.id = text(v, "id");
    h.ticker = text(v, "ticker");
    h.name = text(v, "name");
    // A blank name falls back to the ticker.
    if (h.name.empty()) h.name = h.ticker;
    h.account = text(v, "account");
    h.taxTreatment = v["taxTreatment"].asString() == "income" ? "income" : "cgt";
    // Only a "lots" member that is an array is read as parcels; anything else falls back to the
    // legacy fields.
    if (v["lots"].isArray())
        for (const json::Value& p : v["lots"].asArray()) h.lots.push_back(readParcel(p));
    else
        h.lots = legacyParcel(v, h.id);
    for (const json::Value& d : v["disposals"].asArray()) h.disposals.push_back(readDisposal(d));
    for (const json::Value& d : v["dividends"].asArray()) h.dividends.push_back(readDividend(d));
    // Actions are kept as raw JSON, in stored order.
    for (const json::Value& a : v["actions"].asArray()) h.actions.push_back(a);
    h.manualPrice = optionalNumber(v, "manualPrice");
    h.lastPrice = optionalNumber(v, "lastPrice");
    h.lastPriceFetched = text(v, "lastPriceFetched");
    return h;
}

Holding readHolding(const ledger::RecordPtr& record) { return readHolding(record->data); }

std::vector<Holding> readHoldings(const ledger::LedgerData& ledger) {
    std::vector<Holding> out;
    out.reserve(ledger::items(ledger.holdings).size());
    for (const ledger::RecordPtr& r : ledger::items(ledger.holdings)) out.push_back(readHolding(r));
    return out;
}

json::Value disposalJson(const Disposal& d) {
    json::Value v = withMembers(d.data, {{"id", d.id}, {"date", d.date}, {"units", d.units}, {"price", d.price},
                                         {"fees", d.fees}, {"notes", d.notes}, {"proceeds", d.proceeds},
                                         {"costBase", d.costBase}, {"gain", d.gain},
                                         {"discountableGain", d.discountableGain},
                                         {"matched", listJson(d.matched, matchJson)}});
    // As with parcels, an empty import key leaves any stored key member as it was.
    return d.importKey.empty() ? v : json::withMember(v, "importKey", d.importKey);
}

json::Value holdingJson(const Holding& h) {
    json::Value v = withMembers(h.data, {{"id", h.id}, {"ticker", h.ticker}, {"name", h.name}, {"account", h.account},
                                         {"taxTreatment", h.taxTreatment}, {"lots", listJson(h.lots, parcelJson)},
                                         {"disposals", listJson(h.disposals, disposalJson)},
                                         {"dividends", listJson(h.dividends, dividendJson)},
                                         {"actions", json::Value(json::Array(h.actions))},
                                         {"manualPrice", optionalValue(h.manualPrice)},
                                         {"lastPrice", optionalValue(h.lastPrice)},
                                         {"lastPriceFetched", h.lastPriceFetched.empty()
                                                                  ? json::Value()
                                                                  : json::Value(h.lastPriceFetched)}});
    // The legacy members are removed after "lots" is written, so the record reads from its parcels
    // from then on.
    for (std::string_view legacy : {"units", "buyPrice", "acquiredDate"}) v = json::withoutMember(v, legacy);
    return v;
}

std::vector<OpenParcel> openParcels(const Holding& holding) {
    // The keys are views into the holding's match ids, and the answered pointers point into
    // `holding.lots`. The holding must outlive the result and must not be changed while the result
    // is in use.
    std::unordered_map<std::string_view, double> taken;
    for (const Disposal& d : holding.disposals)
        for (const Match& m : d.matched) taken[m.lotId] += m.units;
    std::vector<OpenParcel> out;
    out.reserve(holding.lots.size());
    for (const Parcel& p : holding.lots) {
        auto t = taken.find(p.id);
        // Example: a 100-unit parcel matched for 60 and then 50 gives max(0, −10) = 0 left.
        out.push_back({&p, std::max(0.0, p.units - (t == taken.end() ? 0.0 : t->second))});
    }
    return out;
}

double unitsLeft(const Holding& holding, const Parcel& parcel) {
    double taken = 0;
    for (const Disposal& d : holding.disposals)
        for (const Match& m : d.matched)
            if (m.lotId == parcel.id) taken += m.units;
    // The same sum as openParcels, for a single parcel and without a map.
    return std::max(0.0, parcel.units - taken);
}

double unitsHeld(const Holding& holding) {
    double held = 0;
    for (const OpenParcel& p : openParcels(holding)) held += p.left;
    return held;
}

double averageCost(const Holding& holding) {
    double units = 0, cost = 0;
    for (const OpenParcel& p : openParcels(holding)) {
        if (!(p.left > 0)) continue;
        units += p.left;
        // Fees are spread over the units left. Example: 100 units at 10 with 20 fees, 40 of them
        // sold: 600 + 20 × 60 / 100 = 612, and 612 / 60 = 10.2.
        cost += p.left * p.parcel->price + (p.parcel->units > 0 ? p.parcel->fees * p.left / p.parcel->units : 0);
    }
    return units > 0 ? cost / units : 0;
}

}  // namespace oxbel::invest
