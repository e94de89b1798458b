#pragma once
// What can be spent over the next days once the confirmed bills and subscriptions, the day-to-day
// spending pace and the savings goals are allowed for.
//
// Invariants:
// - Only confirmed, outgoing bills and subscriptions due from today to the horizon are
//   commitments: an overdue charge is not one (it may never come), nor is regular spending.
// - The pace is judged only from the fifth day of the month on; before that there is none, and
//   the projection spends nothing per day. Spending at a committed merchant is not pace: those
//   charges are already counted as commitments.
// - Goals get only what is spare after the commitments and 30 days at the pace; what they wanted
//   beyond that is the goal shortfall, never taken from the bills.
// - "short" means the commitments exceed the balance outright; "tight" that the projection goes
//   below zero on some day; "ok" otherwise.
// - Pure: `today` (YYYY-MM-DD) is an input.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/analysis/recurring_item.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::analysis {

inline constexpr int kSafeHorizonDays = 30;

// What a savings account with a target wants this month: the whole remainder when its target date
// is at most 30 days away, else the remainder spread over the months left (30.44 days each); 0
// when it is reached, or when its target date or today cannot be read. `goal` is a savings
// account record (name, balance, target, targetDate).
double goalMonthlyNeed(const json::Value& goal, std::string_view today);
double goalAllocation(const std::vector<ledger::RecordPtr>& goals, std::string_view today);

struct Commitment {
    std::string key;
    std::string label;
    std::string kind;
    double amount = 0;  // the typical amount
    std::string date;   // next expected
    std::int64_t day = 0;
};

// Soonest first.
std::vector<Commitment> commitmentsAhead(std::span<const RecurringItem> items, std::string_view today,
                                         int days = kSafeHorizonDays);

// Spending per day from `monthStart` (default the first of today's month) to today, leaving out
// the committed merchants; none before the fifth day.
std::optional<double> dailyPace(std::span<const ledger::TxPtr> transactions, std::string_view today,
                                std::span<const Commitment> commitments, std::string_view monthStart = {});

// The same pace, row by row: for a caller that passes over the ledger anyway. `commitments` must
// outlive it.
class DailyPaceCount {
public:
    DailyPaceCount(std::string_view today, std::span<const Commitment> commitments, std::string_view monthStart = {});
    void add(const ledger::Transaction& tx);
    std::optional<double> result() const;

private:
    std::string start_;
    std::string today_;
    std::optional<std::int64_t> elapsed_;  // none when no pace is read
    std::unordered_set<std::string_view> committed_;
    std::int64_t cents_ = 0;
};

struct ProjectedDay {
    std::string date;
    double balance = 0;
};

struct SafeToSpend {
    double available = 0;
    double allocated = 0;
    double forGoals = 0;
    double goalShortfall = 0;
    double spendable = 0;
    double committedTotal = 0;
    std::size_t committedCount = 0;
    double pace = 0;
    double endBalance = 0;
    double safePerDay = 0;
    std::optional<std::string> shortfallOn;
    std::string status;  // "short", "tight" or "ok"
    std::vector<ProjectedDay> line;
};

SafeToSpend safeToSpend(double available, std::span<const Commitment> commitments, double pace,
                        double allocated, std::string_view today, int days = kSafeHorizonDays);

// The Day/Week choice the safe amount is shown per.
struct SpendPeriod {
    std::string_view id;
    int days;
    std::string_view word;
    std::string_view label;
};
std::span<const SpendPeriod> spendPeriods();
// The choice `id` names; anything else is "day".
const SpendPeriod& spendPeriod(std::string_view id);
double perPeriod(double amountPerDay, std::string_view id);

// Everything the safe-to-spend figure rests on, worked out for today from the ledger and the
// recurring items (detected with the user's decisions and today).
struct SpendingOutlook {
    std::vector<Commitment> commitments;
    std::optional<double> pace;  // none before the fifth day
    SafeToSpend safe;
};
SpendingOutlook spendingOutlook(const ledger::LedgerData& ledger, std::span<const RecurringItem> items,
                                std::string_view today);
// The same, from what a caller worked out in its own walk: the commitments ahead of today
// (`commitmentsAhead`), the pace over them (`DailyPaceCount`) and the total balance
// (`pairing::totalBalance`).
SpendingOutlook spendingOutlook(const ledger::LedgerData& ledger, std::vector<Commitment> commitments,
                                std::optional<double> pace, double available, std::string_view today);

}  // namespace oxbel::analysis
