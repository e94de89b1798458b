/*
 * Turns the ledger, the detected recurring items and the spending outlook into short insights.
 * Twelve rules each return an insight or nothing; dailyInsights runs them in a fixed list, drops
 * any that throw, and stable-sorts the results by weight, heaviest first. insightCarousel then
 * picks the opening card: the heaviest when it weighs 100 or more, otherwise one of the first
 * three chosen by a hash of today's date. It lists the remaining period insights next and then the
 * rest. Every amount shown passes through `dollars`, so the wording, not the figure, carries the
 * sign.
 */
#include "core/analysis/daily_insight.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>

#include "core/analysis/flow_summary.hpp"
#include "core/analysis/merchant_rankings.hpp"
#include "core/analysis/recurring_price_rises.hpp"
#include "core/analysis/window_figures.hpp"
#include "core/categorise/aliases.hpp"
#include "core/dates/day_numbers.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::analysis {

namespace {

using Rule = std::function<std::optional<DailyInsight>(const InsightContext&)>;

// The absolute value is taken, so a negative figure prints like a positive one.
std::string dollars(double v) { return "$" + money::formatWholeMoney(std::abs(v)); }

// counted(1, "day", "days") gives "1 day"; 0 and every count above 1 take the plural.
std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Converts the per-day safe amount to the chosen period with perPeriod and appends the word
// spendPeriod gives for that choice.
std::string safeAmount(const InsightContext& c) {
    return dollars(perPeriod(c.outlook.safe.safePerDay, c.spendPeriod)) + " " +
           std::string(spendPeriod(c.spendPeriod).word);
}

// Weight 120 is the largest any rule gives, so when status is "short" this insight is heaviest
// and, being 100 or more, opens every carousel.
std::optional<DailyInsight> committedExceedBalance(const InsightContext& c) {
    const SafeToSpend& s = c.outlook.safe;
    if (s.status != "short") return std::nullopt;
    return DailyInsight{"short", 120, "alert", "Committed payments exceed your balance",
                        dollars(s.committedTotal) + " is committed and " + dollars(s.available) +
                            " is available. Spending nothing does not close this. Something has to move.",
                        false};
}

// Weight 105 also forces the opening slot; it is a period insight because its text quotes the safe
// amount for the Day/Week choice.
std::optional<DailyInsight> tightPace(const InsightContext& c) {
    if (c.outlook.safe.status != "tight") return std::nullopt;
    return DailyInsight{"tight", 105, "warn", "Covered, but not at this pace",
                        "Staying under " + safeAmount(c) + " gets you through the next 30 days.", true};
}

// Status "ok" with nothing positive to spend yields no insight. The detail changes with whether
// any bill is confirmed, and it mentions goals only when forGoals is above zero.
std::optional<DailyInsight> safeAmountToSpend(const InsightContext& c) {
    const SafeToSpend& s = c.outlook.safe;
    if (s.status != "ok" || s.safePerDay <= 0) return std::nullopt;
    std::string detail;
    if (s.committedCount > 0)
        detail = "For the next 30 days, after " + dollars(s.committedTotal) + " of bills" +
                 (s.forGoals > 0 ? " and " + dollars(s.forGoals) + " put aside for your goals" : "") + ".";
    else
        detail = "No bills are confirmed yet, so this is your balance over the next 30 days" +
                 (s.forGoals > 0 ? ", less " + dollars(s.forGoals) + " put aside for your goals" : std::string()) + ".";
    return DailyInsight{"safe", 30, "good", "You can spend " + safeAmount(c), detail, true};
}

// Only confirmed items due in exactly one day count. The headline names the one with the largest
// last amount, keeping the first met on a tie. Example: three due, the largest $40, gives "$40,
// and 2 other charges the same day."
std::optional<DailyInsight> dueTomorrow(const InsightContext& c) {
    std::vector<const RecurringItem*> due;
    for (const RecurringItem& item : c.items)
        if (isConfirmed(item) && item.daysUntilNext == 1) due.push_back(&item);
    if (due.empty()) return std::nullopt;
    const RecurringItem* largest = due.front();
    for (const RecurringItem* item : due)
        if (item->lastAmount > largest->lastAmount) largest = item;
    std::string detail =
        due.size() > 1
            ? dollars(largest->lastAmount) + ", and " + counted(due.size() - 1, "other charge", "other charges") + " the same day."
            : dollars(largest->lastAmount) + ", on its usual " +
                  (largest->cadenceLabel.empty() ? std::string() : text::lower(largest->cadenceLabel) + " ") + "schedule.";
    return DailyInsight{"due-tomorrow", 70, "warn", largest->label + " is due tomorrow", detail, false};
}

// Only the first confirmed item in item order whose due day passed 3 to 39 days ago is reported.
// Items 1 or 2 days late, or 40 or more days overdue, are passed over.
std::optional<DailyInsight> notComeOut(const InsightContext& c) {
    for (const RecurringItem& item : c.items) {
        if (!isConfirmed(item) || !item.daysUntilNext) continue;
        int days = *item.daysUntilNext;
        if (days >= -2 || days <= -40) continue;
        return DailyInsight{"not-come-out", 65, "warn", item.label + " has not come out",
                            "Expected " + counted(static_cast<std::size_t>(-days), "day", "days") + " ago at about " +
                                dollars(item.lastAmount) + ". It may have been cancelled, or it may just be late.",
                            false};
    }
    return std::nullopt;
}

// Only the first rise priceRises returns is shown.
std::optional<DailyInsight> wentUp(const InsightContext& c) {
    PriceRises rises = priceRises(c.items);
    if (rises.rises.empty()) return std::nullopt;
    const PriceRise& r = rises.rises.front();
    return DailyInsight{"price-rise", 55, "warn", r.label + " went up " + dollars(r.diff),
                        "From " + dollars(r.from) + " to " + dollars(r.to) + ", about " + dollars(r.perYear) +
                            " a year at the new price.",
                        false};
}

// Spending dated from `from` to `to` (as text), in cents.
std::int64_t spentBetween(std::span<const ledger::TxPtr> txs, const std::string& from, const std::string& to) {
    std::int64_t cents = 0;
    // Dates compare as text, which orders YYYY-MM-DD strings correctly; both ends are inclusive.
    for (const ledger::TxPtr& tx : txs)
        if (tx->date >= from && tx->date <= to && isSpending(*tx))
            cents = money::addCents(cents, money::signedCents(tx->amount));
    return cents;
}

// Compares spending from the 1st up to today with the same days of last month. The rule is not
// judged before the 8th.
std::optional<DailyInsight> monthOnMonth(const InsightContext& c) {
    auto today = dates::readRealDate(c.today);
    if (!today || today->day < 8) return std::nullopt;
    dates::CivilDate last = today->month == 1 ? dates::CivilDate{today->year - 1, 12, 1}
                                              : dates::CivilDate{today->year, today->month - 1, 1};
    // The day is padded to two digits so the end bound compares as text. Day 31 against a 30-day
    // month still works as a bound and takes the whole month.
    std::string day = (today->day < 10 ? "0" : "") + std::to_string(today->day);
    const auto& txs = *c.ledger.transactions;
    double now = money::centsToDollars(spentBetween(txs, dates::monthKey(today->year, today->month) + "-01", std::string(c.today)));
    std::string lastKey = dates::monthKey(last.year, last.month);
    double before = money::centsToDollars(spentBetween(txs, lastKey + "-01", lastKey + "-" + day));
    // Both sides need at least $50, and the change must be 12% or more either way. Example: 560
    // now against 500 before gives (560 − 500) / 500 × 100 = 12, so the rule reports "12% more"
    // with a warn tone.
    if (now < 50 || before < 50) return std::nullopt;
    double change = (now - before) / before * 100;
    if (std::abs(change) < 12) return std::nullopt;
    bool more = change > 0;
    return DailyInsight{"month-on-month", 40, more ? "warn" : "good",
                        "You have spent " + money::formatCount(std::abs(change)) + "% " + (more ? "more" : "less") +
                            " than last month",
                        dollars(now) + " by day " + std::to_string(today->day) + ", against " + dollars(before) +
                            " at the same point last month.",
                        false};
}

// The month key is the first seven characters of today. The top merchant must have at least 3
// visits and 6000 cents ($60) in total.
std::optional<DailyInsight> biggestSpend(const InsightContext& c) {
    std::string month = std::string(c.today.substr(0, 7));
    std::vector<ledger::TxPtr> rows = windowRows(*c.ledger.transactions, periods::periodFilter(month, c.today));
    std::vector<MerchantRank> top = topMerchants(rows, 1, c.ledger.settings["merchants"]);
    if (top.empty() || top[0].count < 3 || top[0].total < 6000) return std::nullopt;
    const MerchantRank& m = top[0];
    // The alias when the user gave one, else the first description met this month.
    auto alias = categorise::aliasByKey(m.key, c.ledger.settings["merchants"]);
    std::string name = alias ? std::string(*alias) : m.firstDescription;
    return DailyInsight{"biggest-spend", 25, "plain", name + " is your biggest spend this month",
                        dollars(money::centsToDollars(m.total)) + " across " + counted(m.count, "visit", "visits") + ".",
                        false};
}

// spentOn[k] marks spending k days before today, for k from 1 to 30; today and later dates are
// ignored. The streak counts quiet days back from yesterday until the first day with spending, and
// needs at least 2. Example: spending 4 days ago and none on days 1 to 3 gives quiet 3 and weight
// 23. A full 30 quiet days yields nothing.
std::optional<DailyInsight> daysWithoutSpending(const InsightContext& c) {
    auto today = dates::dayNumberOf(c.today);
    if (!today) return std::nullopt;
    std::vector<bool> spentOn(31, false);  // index k: k days before today
    for (const ledger::TxPtr& tx : *c.ledger.transactions) {
        if (!isSpending(*tx)) continue;
        auto day = dates::dayNumberOf(tx->date);
        if (day && *day < *today && *today - *day <= 30) spentOn[static_cast<std::size_t>(*today - *day)] = true;
    }
    int quiet = 0;
    for (std::size_t k = 1; k <= 30; ++k) {
        if (spentOn[k]) {
            if (quiet < 2) return std::nullopt;
            return DailyInsight{"no-spend-streak", std::min(28, 20 + quiet), "good",
                                counted(static_cast<std::size_t>(quiet), "day", "days") + " without spending",
                                "Nothing has left your accounts since then, other than anything scheduled.", false};
        }
        ++quiet;
    }
    return std::nullopt;
}

std::optional<DailyInsight> missingReceipts(const InsightContext& c) {
    UnreceiptedDeductions u = unreceiptedDeductions(*c.ledger.transactions, periods::periodFilter("", c.today));
    // At least three unreceipted deductions are needed before this shows.
    if (u.count < 3) return std::nullopt;
    return DailyInsight{"no-receipt", 45, "warn",
                        std::to_string(u.count) + (u.count == 1 ? " deduction has" : " deductions have") + " no receipt",
                        dollars(u.total) + " you may not be able to substantiate. Easier to find now than at tax time.",
                        false};
}

std::optional<DailyInsight> uncategorised(const InsightContext& c) {
    std::size_t n = 0;
    for (const ledger::TxPtr& tx : *c.ledger.transactions)
        if (tx->type == "expense" && tx->category.empty()) ++n;
    if (n < 5) return std::nullopt;
    return DailyInsight{"uncategorised", 35, "plain",
                        std::to_string(n) + (n == 1 ? " transaction has" : " transactions have") + " no category",
                        "Reports and budget caps skip anything uncategorised, so those figures are low until this is cleared.",
                        false};
}

// Picks the goal with a positive target and a readable target date that falls soonest while still
// ahead of today. On a tie the earlier goal stays, because a later one must be strictly nearer.
// Re-reading the chosen goal's target yields the same positive value, so the division cannot be by
// zero. Example: balance 300 against a target of 1000 shows 30% funded with a plain tone.
std::optional<DailyInsight> nearestGoal(const InsightContext& c) {
    auto today = dates::dayNumberOf(c.today);
    if (!today) return std::nullopt;
    const json::Value* best = nullptr;
    double bestDays = 0;
    for (const ledger::RecordPtr& goal : *c.ledger.savingsAccounts) {
        double target = json::lenientNumber(goal->data["target"]).value_or(0);
        auto date = dates::dayNumberOf(goal->data["targetDate"].asString());
        if (target <= 0 || !date) continue;
        double days = money::mathRound(static_cast<double>(*date - *today));
        if (days <= 0 || (best && days >= bestDays)) continue;
        best = &goal->data, bestDays = days;
    }
    if (!best) return std::nullopt;
    double target = json::lenientNumber((*best)["target"]).value_or(0);
    double balance = json::lenientNumber((*best)["balance"]).value_or(0);
    double funded = balance / target;
    return DailyInsight{"goal", 22, funded >= 0.5 ? "good" : "plain",
                        std::string((*best)["name"].asString()) + " is " + money::formatCount(funded * 100) + "% funded",
                        dollars(balance) + " of " + dollars(target) + ", with " +
                            counted(static_cast<std::size_t>(bestDays), "day", "days") + " to go.",
                        false};
}

// Built once, on first use. Since the sort is stable, this order settles ties between equal
// weights.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> all{committedExceedBalance, tightPace, safeAmountToSpend, dueTomorrow,
                                       notComeOut, wentUp, monthOnMonth, biggestSpend,
                                       daysWithoutSpending, missingReceipts, uncategorised, nearestGoal};
    return all;
}

}  // namespace

// A rule that throws any std::exception gives nothing, and the rules after it still run.
std::vector<DailyInsight> dailyInsights(const InsightContext& context) {
    std::vector<DailyInsight> found;
    for (const Rule& rule : rules()) {
        try {
            if (auto insight = rule(context)) found.push_back(std::move(*insight));
        } catch (const std::exception&) {
            // A rule that cannot be judged today yields nothing.
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const DailyInsight& a, const DailyInsight& b) { return a.weight > b.weight; });
    return found;
}

// The unsigned 32-bit arithmetic wraps modulo 2^32. The result is read as signed 32-bit and
// widened before std::abs, so the most negative value cannot overflow.
std::int64_t dateHash(std::string_view text) {
    std::uint32_t hash = 5381;
    for (unsigned char ch : text) hash = hash * 33u + ch;
    return std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(hash)));
}

// Empty input returns empty. Otherwise the opening index is the date hash modulo min(3, size); for
// example, hash 7 with three or more insights picks index 1. The same date always gives the same
// opening.
std::vector<DailyInsight> insightCarousel(std::vector<DailyInsight> ordered, std::string_view today) {
    if (ordered.empty()) return ordered;
    std::size_t first = 0;
    if (ordered.front().weight < 100) {
        std::size_t pool = std::min<std::size_t>(3, ordered.size());
        first = static_cast<std::size_t>(dateHash(today) % static_cast<std::int64_t>(pool));
    }
    std::vector<DailyInsight> carousel{ordered[first]};
    // Two passes, period insights first and then the others, each keeping heaviest-first order and
    // skipping the opening, so every insight appears exactly once.
    for (bool periodGroup : {true, false})
        for (std::size_t i = 0; i < ordered.size(); ++i)
            if (i != first && ordered[i].period == periodGroup) carousel.push_back(ordered[i]);
    return carousel;
}

}  // namespace oxbel::analysis
