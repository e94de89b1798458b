#pragma once
// Rows that arrive from a bank (an Up token or a bank feed) made into ledger transactions.
//
// Invariants:
// - A bank's row is outside input. What is kept of it is its bank id, a real YYYY-MM-DD date, an
//   amount with 0 < amount <= 10^12, its description, a type whose direction is known and its
//   status; anything else it carries is dropped, and a row lacking one of the first four (or
//   with a type of no direction) is dropped whole and counted, never guessed at.
// - Every row made here is bank-locked: it carries `upId` or `bankTxId`.
// - Up's signed amounts become a positive amount and a direction; its category ids map onto the
//   ledger's categories by the table in bank_rows.cpp, "Personal Care" when nothing matches.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/categorise/decisions.hpp"
#include "core/json/value.hpp"

namespace oxbel::feeds {

inline constexpr double kLargestAmount = 1e12;

struct BankRows {
    std::vector<json::Value> rows;
    std::size_t dropped = 0;
};

// The ledger's category for an Up category id ("restaurants-and-cafes" gives "Dining").
std::string_view upCategory(std::string_view categoryId);

// Up's `createdAt` ("2024-07-10T08:05:00+10:00") split into the row's `date`, and `time` ("HH:MM")
// and `tzOffset` ("+10:00") when they read; "" for a part that does not.
struct CreatedAt {
    std::string date;
    std::string time;
    std::string tzOffset;
};
CreatedAt splitCreatedAt(std::string_view createdAt);

// What every row made here shares: the ledger account it is filed under and the user's merchant
// decisions (for the incoming-type rule).
struct Filing {
    std::string accountId;
    const categorise::MerchantDecisions& decisions;
};

// Up's transaction resources (the `data` of its pages) as ledger rows, without ids.
BankRows upRows(std::span<const json::Value> resources, const Filing& filing);

// A bank feed's rows (the provider's `transactions`) as ledger rows, without ids.
BankRows feedRows(std::span<const json::Value> provided, const Filing& filing);

// The sum over Up's accounts of `attributes.balance.valueInBaseUnits`, in dollars.
double upBalance(std::span<const json::Value> accounts);

}  // namespace oxbel::feeds
