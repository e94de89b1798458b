/*
 * Works out how much can be spent over the horizon. spendingOutlook chains the pieces in order.
 * commitmentsAhead picks the confirmed bills and subscriptions due within the horizon. dailyPace,
 * or DailyPaceCount, measures this month's spending per day outside those merchants, and
 * pairing::totalBalance gives the money available. goalAllocation sums what the savings goals
 * want, and safeToSpend then sets money aside for goals and projects a balance for each day. The
 * commitments must come first, because the pace leaves out their merchants.
 */
#include "core/analysis/safe_to_spend.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

#include "core/analysis/flow_summary.hpp"
#include "core/categorise/merchant_key.hpp"
#include "core/dates/day_numbers.hpp"
#include "core/pairing/balances.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::analysis {

namespace {

// The average month length, used to turn the days left into months left.
constexpr double kDaysPerMonth = 30.44;
// The start of the window counts as day 1, so the pace is first read on the fifth day.
constexpr int kFirstPaceDay = 5;

constexpr std::array<SpendPeriod, 2> kSpendPeriods{{
    {"day", 1, "a day", "Day"},
    {"week", 7, "a week", "Week"},
}};

// A missing or unreadable number counts as 0.
double numberOr0(const json::Value& v) { return json::lenientNumber(v).value_or(0); }

}  // namespace

double goalMonthlyNeed(const json::Value& goal, std::string_view today) {
    double remaining = numberOr0(goal["target"]) - numberOr0(goal["balance"]);
    auto target = dates::dayNumberOf(goal["targetDate"].asString());
    auto now = dates::dayNumberOf(today);
    if (remaining <= 0 || !target || !now) return 0;
    auto days = static_cast<double>(*target - *now);
    // A target date already past also gives a day count of 30 or less, so the whole remainder is
    // due. For example, 600 left with 91.32 days to go is 600 / 3 = 200 a month.
    return days <= kSafeHorizonDays ? remaining : remaining / (days / kDaysPerMonth);
}

double goalAllocation(const std::vector<ledger::RecordPtr>& goals, std::string_view today) {
    double total = 0;
    for (const ledger::RecordPtr& goal : goals) total += goalMonthlyNeed(goal->data, today);
    return total;
}

std::vector<Commitment> commitmentsAhead(std::span<const RecurringItem> items, std::string_view today, int days) {
    std::vector<Commitment> ahead;
    auto now = dates::dayNumberOf(today);
    if (!now) return ahead;
    for (const RecurringItem& item : items) {
        if (item.direction != "out" || !isConfirmed(item)) continue;
        if (item.kind != "subscription" && item.kind != "bill") continue;
        auto due = dates::dayNumberOf(item.nextExpected);
        // Overdue charges and those past the horizon are dropped. Charges due today and on the
        // last day of the horizon are both kept.
        if (!due || *due < *now || *due > *now + days) continue;
        ahead.push_back({item.key, item.label, item.kind, item.typicalAmount, item.nextExpected, *due});
    }
    std::stable_sort(ahead.begin(), ahead.end(), [](const Commitment& a, const Commitment& b) { return a.day < b.day; });
    return ahead;
}

DailyPaceCount::DailyPaceCount(std::string_view today, std::span<const Commitment> commitments,
                               std::string_view monthStart)
    : start_(monthStart.empty() ? std::string(today.substr(0, 8)) + "01" : std::string(monthStart)), today_(today) {
    auto first = dates::dayNumberOf(start_);
    auto now = dates::dayNumberOf(today);
    if (!first || !now) return;
    // Both ends are counted. From the first of the month to the fifth, elapsed is 5, so a pace is
    // read.
    std::int64_t elapsed = *now - *first + 1;
    // `elapsed_` stays empty here, so `add` ignores every row and `result` gives none.
    if (elapsed < kFirstPaceDay) return;
    elapsed_ = elapsed;
    // The set holds views of each commitment's key, so lookups compare text without copying it.
    for (const Commitment& c : commitments) committed_.insert(c.key);
}

void DailyPaceCount::add(const ledger::Transaction& tx) {
    // Dates are compared as text, which works because YYYY-MM-DD sorts in date order.
    if (!elapsed_ || tx.date < start_ || tx.date > today_ || !isSpending(tx)) return;
    // A row counts as committed when its description's merchant key equals a commitment's key.
    if (!committed_.empty() && committed_.contains(categorise::merchantKey(tx.description))) return;
    cents_ = money::addCents(cents_, money::signedCents(tx.amount));
}

std::optional<double> DailyPaceCount::result() const {
    if (!elapsed_) return std::nullopt;
    // For example, 150.00 spent over 6 days is a pace of 25.00 a day.
    return money::centsToDollars(cents_) / static_cast<double>(*elapsed_);
}

std::optional<double> dailyPace(std::span<const ledger::TxPtr> transactions, std::string_view today,
                                std::span<const Commitment> commitments, std::string_view monthStart) {
    DailyPaceCount pace(today, commitments, monthStart);
    for (const ledger::TxPtr& tx : transactions) pace.add(*tx);
    return pace.result();
}

SafeToSpend safeToSpend(double available, std::span<const Commitment> commitments, double pace,
                        double allocated, std::string_view today, int days) {
    SafeToSpend s;
    s.available = available;
    s.allocated = allocated;
    s.pace = pace;
    std::int64_t committedCents = 0;
    for (const Commitment& c : commitments) committedCents = money::addCents(committedCents, money::signedCents(c.amount));
    s.committedTotal = money::centsToDollars(committedCents);
    s.committedCount = commitments.size();
    // For example, a pace of 25 over 30 days reserves 750.
    double reserve = std::max(0.0, pace * days);
    // Goals get what is left after the commitments and the reserve, up to what they asked for.
    // With 2000 available, 400 committed and 750 reserved, 850 is spare. An allocation of 300 gets
    // all 300. An allocation of 1000 gets 850, leaving a shortfall of 150.
    s.forGoals = std::max(0.0, std::min(allocated, available - s.committedTotal - reserve));
    s.goalShortfall = allocated - s.forGoals;
    // Commitments stay inside the spendable amount, because the projection below takes each one
    // off on its due day.
    s.spendable = available - s.forGoals;
    auto now = dates::dayNumberOf(today);
    double balance = s.spendable;
    // The line has days + 1 points, starting with today. Today loses no pace but does lose any
    // commitments due today. When today cannot be read, the line is empty and the end balance is
    // the spendable amount.
    for (int i = 0; now && i <= days; ++i) {
        if (i > 0) balance -= pace;
        for (const Commitment& c : commitments)
            if (c.day == *now + i) balance -= c.amount;
        std::string date = dates::dateOfDayNumber(*now + i);
        // Records only the first day the projected balance goes below zero.
        if (balance < 0 && !s.shortfallOn) s.shortfallOn = date;
        s.line.push_back({std::move(date), balance});
    }
    s.endBalance = s.line.empty() ? s.spendable : s.line.back().balance;
    // For example, 1500 spendable with 400 committed over 30 days gives 1100 / 30 ≈ 36.67 a day.
    s.safePerDay = std::max(0.0, (s.spendable - s.committedTotal) / days);
    bool isShort = available < s.committedTotal;
    // "short" wins over "tight" when both hold.
    s.status = isShort ? "short" : s.shortfallOn ? "tight" : "ok";
    return s;
}

std::span<const SpendPeriod> spendPeriods() { return kSpendPeriods; }

const SpendPeriod& spendPeriod(std::string_view id) {
    for (const SpendPeriod& p : kSpendPeriods)
        if (p.id == id) return p;
    // An unknown id falls back to the first entry, "day".
    return kSpendPeriods[0];
}

// For example, 20 a day shown per "week" is 20 × 7 = 140.
double perPeriod(double amountPerDay, std::string_view id) { return amountPerDay * spendPeriod(id).days; }

SpendingOutlook spendingOutlook(const ledger::LedgerData& ledger, std::span<const RecurringItem> items,
                                std::string_view today) {
    std::vector<Commitment> commitments = commitmentsAhead(items, today);
    // The pace is worked out over these commitments so that their merchants are left out of it.
    std::optional<double> pace = dailyPace(*ledger.transactions, today, commitments);
    return spendingOutlook(ledger, std::move(commitments), pace,
                           pairing::totalBalance(*ledger.accounts, *ledger.transactions), today);
}

SpendingOutlook spendingOutlook(const ledger::LedgerData& ledger, std::vector<Commitment> commitments,
                                std::optional<double> pace, double available, std::string_view today) {
    SpendingOutlook outlook;
    outlook.commitments = std::move(commitments);
    outlook.pace = pace;
    // A missing pace counts as no spending per day.
    outlook.safe = safeToSpend(available, outlook.commitments, outlook.pace.value_or(0),
                               goalAllocation(*ledger.savingsAccounts, today), today);
    return outlook;
}

}  // namespace oxbel::analysis
