#pragma once
// Spending limits per category over a repeating period (settings member `budgetCaps`:
// category name → {amount, period, weekly?, anchor?}).
//
// Invariants:
// - One cap per category; setting a cap replaces the category's earlier one.
// - Older data may hold a bare number (a weekly amount) or an object with only `weekly`; every
//   stored shape reads as some cap, never as an error, so a sync from an old device loses nothing.
// - A cap's window is the period that contains today; a fortnight series runs in 14-day steps
//   from its anchor Sunday, backwards as well as forwards, so today is always inside one.
// - Spent counts spending only (not transfers, refunds, investing or saving), in whole cents; a
//   cap is over when spent reaches the amount, so a cap of 0 is always over.
// - Writers return the whole new settings value for the ledger owner to apply as one change.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::analysis {

struct CapPeriod {
    std::string_view id;
    std::string_view label;
    std::string_view noun;  // follows " this " in sentences
};

std::span<const CapPeriod> capPeriods();
const CapPeriod* findCapPeriod(std::string_view id);

// The Sunday that starts the fortnight series of a cap stored without an anchor.
inline constexpr std::string_view kDefaultFortnightAnchor = "2024-01-07";

struct BudgetCap {
    std::string category;
    double amount = 0;
    std::string period = "week";
    std::string anchor;  // "" for none
};

// A stored cap of any shape, read as a cap.
BudgetCap readCap(std::string category, const json::Value& stored);
// Every stored cap, in category-name order (plain text order).
std::vector<BudgetCap> readCaps(const json::Value& settings);

struct CapWindow {
    std::string start;  // YYYY-MM-DD, both ends inside
    std::string end;
};

// The window of `cap`'s period that contains `today` (YYYY-MM-DD); none when today is unreadable.
std::optional<CapWindow> capWindow(const BudgetCap& cap, std::string_view today);

// Spending in `cap`'s category (exactly) dated inside `window`, summed in cents.
double capSpent(const BudgetCap& cap, const CapWindow& window,
                std::span<const ledger::TxPtr> transactions);

struct CapStatus {
    double spent = 0;
    double usedShare = 0;    // percent of the amount, 0 to 100
    std::string_view bar;    // "red" at 100, "amber" from 80, "green" below
    bool over = false;       // spent reached the amount
    double left = 0;         // amount − spent, not below 0
};

CapStatus capStatus(const BudgetCap& cap, double spent);

// Settings with a cap of `limit` (the limit field's text, read as every typed amount is, by
// money::readTypedAmount) on `category` for `period`; a fortnightly cap is anchored on the Sunday
// on or before `today`. Refused, changing nothing, without a category or period, for a category
// the ledger's list does not have, or with the reader's message for a limit it refuses.
Result<json::Value> withCap(const json::Value& settings, std::string_view category,
                            std::string_view limit, std::string_view period, std::string_view today);
// Settings without `category`'s cap; `settings` itself when it has none.
json::Value withoutCap(const json::Value& settings, std::string_view category);

// The Sunday on or before `date` (YYYY-MM-DD).
std::string sundayOnOrBefore(std::string_view date);

}  // namespace oxbel::analysis
