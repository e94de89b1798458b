/*
 * Works out where a stored loan stands on a given day, and sums those figures over several loans.
 * Dates are read as ISO text. `paymentsMade` counts whole steps of the frequency, either a fixed
 * number of days or a number of calendar months. `statusOf` reads the balance and the interest
 * paid so far from that many amortisation rows. `loanFigures` builds the terms, then the plan,
 * then the status for one record, and `totalsOf` adds those figures across loans. `extraSaving`
 * runs `amortise` again without the extra so the two plans can be compared.
 */
#include "core/loans/loan_status.hpp"

#include <algorithm>
#include <cstdint>

#include "core/dates/dates.hpp"

namespace oxbel::loans {

namespace {

// Calendar months from start to today, less one when today has not yet reached the start's day of
// month, with that day held to the length of today's month. Start 31 Jan and today 28 Feb of a
// common year give 1; today 27 Feb gives 0. The result is never below 0.
int wholeMonthsBetween(const dates::CivilDate& start, const dates::CivilDate& today) {
    int months = (today.year - start.year) * 12 + (today.month - start.month);
    if (today.day < std::min(start.day, dates::daysInMonth(today.year, today.month))) --months;
    return std::max(months, 0);
}

}  // namespace

int paymentsMade(std::string_view start, std::string_view today, const periods::Frequency& frequency) {
    const auto from = dates::parseIsoDate(start);
    const auto to = dates::parseIsoDate(today);
    if (!from || !to) return 0;
    const auto days = dates::dayNumber(*to) - dates::dayNumber(*from);
    // A today on or before the start has no payments made.
    if (days <= 0) return 0;
    // Fixed-day rhythms divide the day count: 30 days at 14 days apart gives 2. The quotient is
    // held to kMaxPeriods + 1 while still 64-bit, before the cast to int.
    if (frequency.daysApart > 0) return static_cast<int>(std::min<std::int64_t>(days / frequency.daysApart, kMaxPeriods + 1));
    // Month rhythms divide whole months: 7 months at 3 months apart gives 2.
    return wholeMonthsBetween(*from, *to) / frequency.monthsApart;
}

std::optional<std::string> dateAfter(std::string_view start, const periods::Frequency& frequency, int periods) {
    const auto from = dates::parseIsoDate(start);
    if (!from) return std::nullopt;
    // Day steps add days to the day number. Month steps go through addMonthsClamped, which keeps
    // the start's day where the month allows it.
    if (frequency.daysApart > 0)
        return dates::isoText(dates::fromDayNumber(dates::dayNumber(*from) + std::int64_t{periods} * frequency.daysApart));
    return dates::isoText(dates::addMonthsClamped(*from, periods * frequency.monthsApart));
}

LoanStatus statusOf(const LoanTerms& terms, const Amortisation& plan, std::string_view startDate, std::string_view today) {
    LoanStatus s;
    // The balance starts at the principal, so a plan that cannot clear reports the whole principal
    // and no payments.
    s.balance = terms.principal;
    if (plan.outcome == Outcome::CannotClear) return s;
    const auto& rows = plan.schedule.rows;
    // The count is held to the number of rows, so once every row has passed the status reads from
    // the last row.
    s.periodsDone = std::clamp(paymentsMade(startDate, today, *terms.frequency), 0, static_cast<int>(rows.size()));
    // The balance is the one left after the last payment made. With no payment made it stays at
    // the principal.
    if (s.periodsDone > 0) s.balance = rows[s.periodsDone - 1].balance;
    for (int i = 0; i < s.periodsDone; ++i) s.interestSoFar += rows[i].interest;
    // A principal of 10000 with a balance of 7500 gives 0.25. A zero principal gives 0 and no
    // division.
    s.progress = terms.principal == 0 ? 0 : 1 - s.balance / terms.principal;
    // Plans that do not clear leave periodsLeft, interestToCome and payoffDate unset.
    if (!plan.clears()) return s;
    s.interestToCome = plan.schedule.interestPaid - s.interestSoFar;
    s.periodsLeft = static_cast<int>(rows.size()) - s.periodsDone;
    // The payoff date is the start moved on by one step for each row of the schedule.
    s.payoffDate = dateAfter(startDate, *terms.frequency, static_cast<int>(rows.size()));
    return s;
}

std::optional<ExtraSaving> extraSaving(const LoanTerms& terms, const Amortisation& plan) {
    // Only a positive extra on a plan that clears is compared.
    if (!(terms.extra > 0) || !plan.clears()) return std::nullopt;
    LoanTerms without = terms;
    without.extra = 0;
    const Amortisation base = amortise(without);
    if (!base.clears()) return std::nullopt;
    // 120 rows without the extra and 100 with it gives 20 periods saved, and the difference in
    // total interest.
    return ExtraSaving{static_cast<int>(base.schedule.rows.size()) - static_cast<int>(plan.schedule.rows.size()),
                       base.schedule.interestPaid - plan.schedule.interestPaid};
}

LoanFigures loanFigures(const json::Value& record, std::string_view today) {
    // The members are filled in order because each depends on the ones before it.
    LoanFigures f{record, termsOf(record), {}, {}};
    f.plan = amortise(f.terms);
    f.status = statusOf(f.terms, f.plan, record["startDate"].asString(), today);
    return f;
}

LoanTotals totalsOf(const std::vector<LoanFigures>& loans) {
    LoanTotals t;
    double principals = 0;
    for (const LoanFigures& f : loans) {
        t.stillOwing += f.status.balance;
        // The repayment each period times periods a year over 12 gives a monthly amount: 500
        // fortnightly (26 a year) is about 1083.33 a month.
        t.repaymentsAMonth += paymentEachPeriod(f.terms) * f.terms.frequency->perYear / 12;
        // Interest counts only from loans that clear, but every principal counts. So totalCost is
        // all principals plus that interest.
        if (f.plan.clears()) t.interest += f.plan.schedule.interestPaid;
        principals += f.terms.principal;
    }
    t.totalCost = principals + t.interest;
    return t;
}

}  // namespace oxbel::loans
