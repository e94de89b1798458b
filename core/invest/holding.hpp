#pragma once
// A holding: one listed security inside one investing account, kept as parcels (purchases and
// reinvested units), disposals (sales matched to parcels), dividends and the history of corporate
// actions applied to it.
//
// Invariants:
// - A holding is read from its stored record and written back onto the same JSON: members this
//   version does not know, on the holding and on each parcel, disposal and dividend, are kept.
// - A parcel's units left are its units less every matched entry that refers to it, never below
//   0; a holding's units held are the sum of its parcels' units left.
// - `taxTreatment` is "cgt" or "income"; anything else reads as "cgt".
// - Older records with a single units, buy price and acquisition date read as one parcel.
// - `importKey` is set on parcels and disposals made by a trade-file import and never changed
//   afterwards (corporate actions rewrite units and prices, never the key).
// - Money is rounded to cents half up; units and per-unit prices changed by corporate actions to
//   six decimals, the same way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::invest {

struct Parcel {
    json::Value data;
    std::string id;
    std::string date;  // YYYY-MM-DD, or "" when never recorded
    bool dateUnknown = false;
    double units = 0;
    double price = 0;
    double fees = 0;
    bool drp = false;
    std::string importKey;
};

struct Match {
    std::string lotId;
    double units = 0;
    std::string acquired;
    double costBase = 0;
    bool discountEligible = false;
};

struct Disposal {
    json::Value data;
    std::string id;
    std::string date;
    double units = 0;
    double price = 0;
    double fees = 0;
    std::string notes;
    double proceeds = 0;
    double costBase = 0;
    double gain = 0;
    double discountableGain = 0;
    std::vector<Match> matched;
    std::string importKey;
};

struct Dividend {
    json::Value data;
    std::string id;
    std::string date;
    double frankedAmount = 0;
    double unfrankedAmount = 0;
    double frankingCredit = 0;
    double companyRate = 0.3;
    bool drp = false;
};

struct Holding {
    json::Value data;
    std::string id;
    std::string ticker;
    std::string name;
    std::string account;
    std::string taxTreatment = "cgt";
    std::vector<Parcel> lots;
    std::vector<Disposal> disposals;
    std::vector<Dividend> dividends;
    std::vector<json::Value> actions;  // oldest first, as stored
    std::optional<double> manualPrice;
    std::optional<double> lastPrice;
    std::string lastPriceFetched;  // ISO time, "" when never fetched

    bool isIncome() const { return taxTreatment == "income"; }
};

Holding readHolding(const json::Value& stored);
Holding readHolding(const ledger::RecordPtr& record);
std::vector<Holding> readHoldings(const ledger::LedgerData& ledger);
// The holding as stored: its original members with every field of this model written over them.
json::Value holdingJson(const Holding& holding);
json::Value disposalJson(const Disposal& disposal);

// Rounding: money to cents and units or per-unit prices to six decimals, halves upwards.
double cents(double v);
double sixDecimals(double v);
// A number with at most six decimals and no trailing zeros ("2", "0.333333").
std::string plainNumber(double v);

struct OpenParcel {
    const Parcel* parcel;
    double left;
};
// The parcels with their units left, in list order.
std::vector<OpenParcel> openParcels(const Holding& holding);
double unitsLeft(const Holding& holding, const Parcel& parcel);
double unitsHeld(const Holding& holding);
// The cost per unit of the units held, brokerage included; 0 when none are held.
double averageCost(const Holding& holding);

}  // namespace oxbel::invest
