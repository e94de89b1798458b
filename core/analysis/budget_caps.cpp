/*
 * Reads, writes and measures per-category spending caps kept in the settings member budgetCaps.
 * readCap and readCaps turn any stored shape into a BudgetCap. capWindow picks the window of the
 * cap's period that holds today, capSpent sums spending inside it, and capStatus turns that sum
 * into a share, a bar colour and the amount left. withCap and withoutCap return whole new settings
 * values instead of editing in place.
 */
#include "core/analysis/budget_caps.hpp"

#include <algorithm>
#include <array>

#include "core/analysis/flow_summary.hpp"
#include "core/dates/day_numbers.hpp"
#include "core/periods/periods.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/records.hpp"
#include "core/money/rounding.hpp"
#include "core/money/typed_amount.hpp"

namespace oxbel::analysis {

namespace {

// Rebuilds the whole category list on every call and matches the name exactly, case included.
bool hasCategory(const json::Value& settings, std::string_view name) {
    const std::vector<ledger::Category> categories = ledger::categoryList(settings);
    return std::any_of(categories.begin(), categories.end(), [&](const ledger::Category& c) { return c.name == name; });
}

constexpr std::array<CapPeriod, 5> kCapPeriods{{
    {"week", "Weekly", "week"},
    {"fortnight", "Fortnightly", "fortnight"},
    {"month", "Monthly", "month"},
    {"quarter", "Quarterly", "quarter"},
    {"year", "Yearly", "financial year"},
}};

// Rounds toward minus infinity, where C++ division truncates: floorDiv(-3, 14) gives -1, not 0, so
// a day just before the anchor falls in the fortnight before it.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Example: day 3 (1970-01-04, a Sunday) gives a remainder of 0 and stays 3, while day 0 steps back
// to day -4. The extra + 7 keeps the remainder non-negative for days before 1970.
std::int64_t sundayOnOrBefore(std::int64_t day) {
    // Day 0 (1970-01-01) was a Thursday, four days after a Sunday.
    return day - (((day + 4) % 7) + 7) % 7;
}

CapWindow daysWindow(std::int64_t start, int length) {
    return {dates::dateOfDayNumber(start), dates::dateOfDayNumber(start + length - 1)};
}

// Example: May gives first = (5 - 1) / 3 * 3 + 1 = 4, so the window runs from April 1 to June 30.
CapWindow quarterWindow(const dates::CivilDate& today) {
    int first = (today.month - 1) / 3 * 3 + 1;
    return {dates::isoText({today.year, first, 1}),
            dates::isoText({today.year, first + 2, dates::daysInMonth(today.year, first + 2)})};
}

CapWindow fromRange(const periods::DateRange& range) { return {range.start, range.end}; }

}  // namespace

std::span<const CapPeriod> capPeriods() { return kCapPeriods; }

const CapPeriod* findCapPeriod(std::string_view id) {
    for (const CapPeriod& p : kCapPeriods)
        if (p.id == id) return &p;
    return nullptr;
}

// Tried in turn: a bare number is a weekly amount, and an object with a known period and a
// readable amount is a full cap. Any other object falls back to its weekly member, and anything
// else keeps the default weekly cap of 0.
BudgetCap readCap(std::string category, const json::Value& stored) {
    BudgetCap cap;
    cap.category = std::move(category);
    if (stored.isNumber()) {
        cap.amount = ledger::readNumber(stored);
        return cap;
    }
    if (!stored.isObject()) return cap;
    auto amount = json::lenientNumber(stored["amount"]);
    if (findCapPeriod(stored["period"].asString()) && amount) {
        cap.amount = *amount;
        cap.period = stored["period"].asString();
        cap.anchor = stored["anchor"].asString();
        return cap;
    }
    cap.amount = ledger::readNumber(stored["weekly"]);
    return cap;
}

// Duplicate keys collapse into one cap, and names are sorted by plain byte comparison, not by
// locale.
std::vector<BudgetCap> readCaps(const json::Value& settings) {
    std::vector<BudgetCap> caps;
    const json::Value& stored = settings["budgetCaps"];
    for (const auto& [category, value] : stored.asObject()) {
        const std::string name(category);  // a lambda may not capture a structured binding
        auto same = std::find_if(caps.begin(), caps.end(),
                                 [&](const BudgetCap& c) { return c.category == name; });
        if (same != caps.end()) *same = readCap(name, value);  // the last duplicate wins
        else caps.push_back(readCap(name, value));
    }
    std::sort(caps.begin(), caps.end(),
              [](const BudgetCap& a, const BudgetCap& b) { return a.category < b.category; });
    return caps;
}

// Dates compare as YYYY-MM-DD text, which orders as the calendar does, and both ends of the window
// count. The sum is kept in whole cents and converted to dollars once at the end.
double capSpent(const BudgetCap& cap, const CapWindow& window,
                std::span<const ledger::TxPtr> transactions) {
    std::int64_t cents = 0;
    for (const ledger::TxPtr& tx : transactions)
        if (tx->category == cap.category && window.start <= tx->date && tx->date <= window.end &&
            isSpending(*tx))
            cents = money::addCents(cents, money::toCents(tx->amount));
    return money::centsToDollars(cents);
}

// Example: an amount of 200 with 170 spent gives a share of 85, an amber bar, over false and 30
// left. A zero-cent amount keeps the share at 0 rather than dividing.
CapStatus capStatus(const BudgetCap& cap, double spent) {
    std::int64_t amountCents = money::signedCents(cap.amount);
    std::int64_t spentCents = money::signedCents(spent);
    CapStatus status;
    status.spent = money::centsToDollars(spentCents);
    status.usedShare = amountCents == 0 ? 0 : std::clamp(spent / cap.amount * 100, 0.0, 100.0);
    status.bar = status.usedShare >= 100 ? "red" : status.usedShare >= 80 ? "amber" : "green";
    status.over = spentCents >= amountCents;
    status.left = money::centsToDollars(std::max<std::int64_t>(0, amountCents - spentCents));
    return status;
}

// Checks run in order: category, its place in the ledger's list, period, then limit. The first one
// that fails supplies the message.
Result<json::Value> withCap(const json::Value& settings, std::string_view category,
                            std::string_view limit, std::string_view period, std::string_view today) {
    using R = Result<json::Value>;
    if (category.empty()) return R::failure("Choose a category for the cap.");
    if (!hasCategory(settings, category))
        return R::failure("There is no category called \"" + std::string(category) + "\".");
    if (!findCapPeriod(period)) return R::failure("Choose a period for the cap.");
    auto amount = money::readTypedAmount(limit);
    if (!amount) return R::failure(amount.error());
    json::Object cap{{"amount", *amount}, {"period", period}};
    // A weekly cap also stores weekly, the member readCap falls back to for an object it cannot
    // read in full.
    if (period == "week") cap.emplace_back("weekly", *amount);
    if (period == "fortnight") {
        std::string anchor = sundayOnOrBefore(today);
        if (anchor.empty()) return R::failure("Today's date could not be read.");
        cap.emplace_back("anchor", anchor);
    }
    const json::Value& caps = settings["budgetCaps"];
    json::Value map = caps.isObject() ? caps : json::Value(json::Object{});
    return json::withMember(settings, "budgetCaps", json::withMember(map, category, json::Value(cap)));
}

json::Value withoutCap(const json::Value& settings, std::string_view category) {
    const json::Value& caps = settings["budgetCaps"];
    if (!caps.isObject() || !caps.find(category)) return settings;
    return json::withMember(settings, "budgetCaps", json::withoutMember(caps, category));
}

// Gives an empty string when date does not read as a day number; withCap refuses on that.
std::string sundayOnOrBefore(std::string_view date) {
    auto day = dates::dayNumberOf(date);
    return day ? dates::dateOfDayNumber(sundayOnOrBefore(*day)) : std::string();
}

// A fortnight steps in 14-day blocks from the Sunday on or before the anchor, or the default
// anchor when the stored one does not read. Floor division finds a block even when today is before
// the anchor. A week, and any period not named here, runs Sunday to Saturday.
std::optional<CapWindow> capWindow(const BudgetCap& cap, std::string_view today) {
    auto todayDate = dates::readRealDate(today);
    if (!todayDate) return std::nullopt;
    std::int64_t day = dates::dayNumber(*todayDate);
    if (cap.period == "fortnight") {
        auto anchor = dates::dayNumberOf(cap.anchor);
        if (!anchor) anchor = dates::dayNumberOf(kDefaultFortnightAnchor);
        std::int64_t first = sundayOnOrBefore(*anchor);
        std::int64_t k = floorDiv(day - first, 14);
        return daysWindow(first + k * 14, 14);
    }
    if (cap.period == "month")
        return fromRange(*periods::periodRange(dates::monthKey(todayDate->year, todayDate->month), today));
    if (cap.period == "quarter") return quarterWindow(*todayDate);
    if (cap.period == "year") return fromRange(*periods::financialYearRange(today));
    return daysWindow(sundayOnOrBefore(day), 7);
}

}  // namespace oxbel::analysis
