#pragma once
// The checks and texts of the holding dialogs (sell, dividend, add or edit a holding) and of the
// savings dialogs (savings account, commitment): what the user typed in, a record or the message.
//
// Invariants:
// - Checks run in the dialog's order and the first that fails is the message.
// - A number field left blank or unreadable is none; dates are YYYY-MM-DD as the date inputs send.
// - Nothing is stored here; the caller stores the record answered.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/invest/holding.hpp"
#include "core/invest/sales.hpp"
#include "core/json/value.hpp"

namespace oxbel::invest {

struct SalePreview {
    std::string proceeds;   // "$2,220.00"
    std::string costBase;   // "$1,625.00"
    std::string gainLabel;  // "Gain" or "Loss"
    std::string gain;       // "+$595.00" / "-$20.00"
    bool loss = false;
    std::string discount;   // the sentence under the figures
};
// The preview of a planned sale, or the planning error.
Result<SalePreview> salePreview(const Holding& holding, const Sale& sale);
// "150 units held · avg cost $10.8333 · matched FIFO (oldest parcels first)"
std::string sellLine(const Holding& holding);

struct DividendEntry {
    std::string date;
    std::optional<double> franked, unfranked;
    double companyRate = 0.3;
    std::optional<double> credit;  // typed; none fills it from the franked amount
    bool reinvested = false;
    std::optional<double> units, price;
};
// The franking credit the dialog shows: the typed one, else the one the rate gives.
double creditOf(const DividendEntry& entry);
// The grossed-up income, franked + unfranked + credit, as "$110.00"; "" when it is not positive.
std::string assessableAmount(const DividendEntry& entry);
// The dividend made with id `id`, or the first failed check.
Result<Dividend> dividendOf(const DividendEntry& entry, std::string id);

struct HoldingEntry {
    std::string ticker, name, account;
    std::string taxTreatment = "cgt";
    std::optional<double> manualPrice;
    std::optional<double> units, price;
    std::string date;
    std::optional<double> fees;
};
// `existing` is the holding edited, none when adding; `ids` names the new holding and parcel.
Result<Holding> holdingOf(const HoldingEntry& entry, const std::optional<Holding>& existing,
                          const std::function<std::string()>& ids);

struct SavingsEntry {
    std::string name;
    std::optional<double> rate, balance, target;
    std::string targetDate;
};
// The savings account's members (name, balance, rate, target, targetDate) over `existing`'s.
Result<json::Value> savingsAccountOf(const SavingsEntry& entry, const json::Value& existing, const std::string& today);

struct CommitmentEntry {
    std::string goal;
    std::optional<double> amount;
    std::string from;
    std::string due;
};
Result<json::Value> commitmentOf(const CommitmentEntry& entry, const std::string& id, const std::string& today);

struct GoalShares {
    double invest = 25;
    double save = 25;
};
// The shares after one slider moved to `value` (a whole percent 0 to 50): the other is lowered to
// what is left of 50 when the two would pass it.
GoalShares movedGoal(GoalShares current, bool investMoved, double value);

}  // namespace oxbel::invest
