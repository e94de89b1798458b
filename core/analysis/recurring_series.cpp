/*
 * Decides whether one group of charges recurs and, if it does, builds its RecurringItem.
 * detectSeries sorts the charges by day and takes the gaps between neighbours. It picks a cadence
 * from the median gap and rejects the group unless enough gaps fall inside that cadence's range.
 * The helpers in the anonymous namespace then read the fixed flag, confidence, price change, next
 * date and accounts from the same sorted charges. They rely on detectSeries having already checked
 * that there are at least three charges.
 */
#include "core/analysis/recurring_series.hpp"

#include <algorithm>
#include <cmath>

#include "core/analysis/cadence.hpp"
#include "core/analysis/recurring_kind.hpp"
#include "core/dates/day_numbers.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::analysis {

namespace {

using Charge = SeriesCharge;

// The middle value, or the mean of the two middle values.
template <typename T>
double median(std::vector<T> values) {
    // `values` is taken by value, so sorting it leaves the caller's order untouched. For example,
    // {3, 1, 2} gives 2, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    if (n % 2 == 1) return static_cast<double>(values[n / 2]);
    return (static_cast<double>(values[n / 2 - 1]) + static_cast<double>(values[n / 2])) / 2;
}

// Each charge within 2 % of the one before it, for at least half of the neighbouring pairs.
bool isFixed(const std::vector<Charge>& charges) {
    std::size_t steady = 0;
    for (std::size_t i = 1; i < charges.size(); ++i) {
        std::int64_t earlier = charges[i - 1].cents;
        std::int64_t step = std::llabs(charges[i].cents - earlier);
        // step × 50 ≤ earlier means the step is at most 2 % of the earlier charge. From 1000
        // cents, a move to 1020 is steady (20 × 50 = 1000), but 1021 is not. An earlier charge of
        // zero or less never counts as steady.
        if (earlier > 0 && step * 50 <= earlier) ++steady;
    }
    std::size_t pairs = charges.size() - 1;
    // With three charges there are two pairs, so one steady pair is enough.
    return charges.size() > 1 && steady * 2 >= pairs;
}

double confidenceOf(std::size_t occurrences, double regularity, bool fixed) {
    // The base grows with the number of charges and is capped at 0.9. Five charges give 0.45 +
    // 0.45 = 0.9. With regularity 0.75 and a fixed amount, that is 0.675, which rounds to 0.68. A
    // varying amount is scaled down by 0.92, and the result never exceeds 0.97.
    double base = std::min(0.9, 0.45 + 0.09 * static_cast<double>(occurrences));
    double c = std::min(0.97, base * regularity * (fixed ? 1.0 : 0.92));
    return money::mathRound(c * 100) / 100;
}

std::optional<PriceChange> priceChangeOf(const std::vector<Charge>& charges) {
    std::vector<std::int64_t> earlier;
    for (std::size_t i = 0; i + 1 < charges.size(); ++i) earlier.push_back(charges[i].cents);
    // The baseline is the median of every charge except the latest, rounded to whole cents. For
    // example, earlier charges of 1000, 1000 and 1050 give 1000. A latest charge of 1200 then
    // differs by 200, which passes both tests, giving a change from 10.00 to 12.00.
    std::int64_t beforeCents = static_cast<std::int64_t>(money::mathRound(median(earlier)));
    std::int64_t latestCents = charges.back().cents;
    std::int64_t diffCents = latestCents - beforeCents;
    // |diff| ≥ $1 and |diff| ÷ before > 2 %.
    if (beforeCents <= 0 || std::llabs(diffCents) < 100 || std::llabs(diffCents) * 50 <= beforeCents)
        return std::nullopt;
    // `since` is the date of the charge just before the latest one.
    return PriceChange{money::centsToDollars(beforeCents), money::centsToDollars(latestCents),
                       money::centsToDollars(diffCents), std::string(charges[charges.size() - 2].tx->date)};
}

std::string nextExpectedDate(const Cadence& cadence, const Charge& latest, double medianGap) {
    // A month-based cadence steps whole calendar months from the latest charge's date. Any other
    // cadence adds the rounded median gap, in days, to the latest charge's day number.
    if (const int months = cadence.frequency->monthsApart; months > 0)
        return dates::isoText(dates::addMonthsClamped(*dates::parseIsoDate(latest.tx->date), months));
    return dates::dateOfDayNumber(latest.day + static_cast<std::int64_t>(money::mathRound(medianGap)));
}

std::vector<std::string> distinctAccounts(const std::vector<Charge>& charges) {
    std::vector<std::string> accounts;
    // Empty account names and repeats are skipped, so accounts keep the order in which they first
    // appear.
    for (const Charge& c : charges)
        if (!c.tx->account.empty() &&
            std::find(accounts.begin(), accounts.end(), c.tx->account) == accounts.end())
            accounts.emplace_back(c.tx->account);
    return accounts;
}

}  // namespace

SeriesCharge seriesCharge(const ledger::Transaction& tx, std::int64_t day) {
    return {day, money::toCents(tx.amount), &tx};
}

std::optional<RecurringItem> detectSeries(std::string key, std::vector<SeriesCharge> charges,
                                          std::size_t groupSize, std::optional<std::int64_t> today) {
    // Both the whole group and its dated charges must number at least three.
    if (groupSize < 3 || charges.size() < 3) return std::nullopt;
    // Sorting by day makes every gap non-negative, so a gap of zero can only mean two charges on
    // the same day.
    std::stable_sort(charges.begin(), charges.end(),
                     [](const Charge& a, const Charge& b) { return a.day < b.day; });

    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < charges.size(); ++i) gaps.push_back(charges[i].day - charges[i - 1].day);
    // One same-day pair rejects the whole group.
    if (std::find(gaps.begin(), gaps.end(), 0) != gaps.end()) return std::nullopt;
    double medianGap = median(gaps);
    const Cadence* cadence = cadenceForGap(medianGap);
    if (!cadence) return std::nullopt;
    auto inRange = [&](std::int64_t g) { return g >= cadence->minGap && g <= cadence->maxGap; };
    // For example, with gaps of 30, 31, 29 and 60 days and a range that takes the first three,
    // regularity is 3/4 = 0.75 and the group passes. With only two gaps inside the range, it would
    // be 0.5 and fail.
    double regularity = static_cast<double>(std::count_if(gaps.begin(), gaps.end(), inRange)) /
                        static_cast<double>(gaps.size());
    if (regularity < 0.6) return std::nullopt;

    const Charge& latest = charges.back();
    const ledger::Transaction& last = *latest.tx;
    bool fixed = isFixed(charges);
    std::vector<std::int64_t> amounts;
    for (const Charge& c : charges) amounts.push_back(c.cents);

    RecurringItem item;
    // The label reads `key` before it is moved into the item on the next line. That order matters,
    // because a moved-from key would leave the label empty.
    item.label = last.description.empty() ? key : last.description;
    item.key = std::move(key);
    item.direction = ledger::isMoneyIn(last) ? "in" : "out";
    item.cadence = cadence->id;
    item.cadenceLabel = cadence->label;
    item.intervalDays = static_cast<int>(money::mathRound(medianGap));
    item.occurrences = static_cast<int>(charges.size());
    item.firstSeen = charges.front().tx->date;
    item.lastSeen = last.date;
    item.lastAmount = money::centsToDollars(latest.cents);
    item.fixed = fixed;
    // A varying amount uses the median of every charge, in cents. For example, 1000, 1250 and 1100
    // give 11.00.
    item.typicalAmount = fixed ? item.lastAmount : money::mathRound(median(amounts)) / 100;
    item.confidence = confidenceOf(charges.size(), regularity, fixed);
    item.nextExpected = nextExpectedDate(*cadence, latest, medianGap);
    if (today) {
        // The days are set only when a today is given and the next date can be read. A negative
        // value means the charge is overdue.
        if (auto next = dates::dayNumberOf(item.nextExpected))
            item.daysUntilNext = static_cast<int>(*next - *today);
    }
    // Only a fixed series can show a price change.
    if (fixed && charges.size() >= 3) item.changed = priceChangeOf(charges);
    item.suggestedKind = suggestKind({last.description, last.category, ledger::effectiveType(last),
                                      ledger::isMoneyIn(last), fixed});
    item.kind = item.suggestedKind;
    item.accounts = distinctAccounts(charges);
    if (!last.category.empty()) item.category = last.category;
    // The ids follow day order, because the charges are already sorted.
    for (const Charge& c : charges) item.txIds.emplace_back(c.tx->id);
    return item;
}

}  // namespace oxbel::analysis
