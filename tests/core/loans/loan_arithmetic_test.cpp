/*
 * Tests the loan maths. termsOf reads a loan record, typed as text, into LoanTerms. amortise
 * builds the payment schedule and an outcome saying whether the loan clears. loanFigures combines
 * terms, plan and a status for a given day, and totalsOf adds several loans together. The rate
 * functions derive the effective rate, the fee-inclusive rate and the saving from extra
 * repayments.
 */
#include "core/loans/loan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/json/value.hpp"
#include "core/loans/loan_rates.hpp"
#include "core/loans/loan_status.hpp"

namespace oxbel::loans {
namespace {

// Dereferences the parse result directly, so the text must be valid JSON.
json::Value loanJson(std::string_view text) { return *json::parse(text).value; }

LoanTerms termsFrom(std::string_view text) { return termsOf(loanJson(text)); }

constexpr std::string_view kMortgage =
    R"({"principal": "500000", "annualRate": "6", "freq": "monthly", "termYears": "30", "startDate": "2025-01-15"})";

TEST(LoanArithmetic, ThirtyYearMortgageAmortisesInto360Payments) {
    const LoanTerms terms = termsFrom(kMortgage);
    // 6% a year over 12 months is 0.005 a period, and 30 years of monthly payments gives 360
    // periods. The level repayment is 500000·0.005/(1−1.005^−360), about 2997.75.
    EXPECT_DOUBLE_EQ(periodicRate(terms), 0.005);
    EXPECT_EQ(terms.termPeriods, 360);
    EXPECT_NEAR(regularRepayment(terms), 2997.7526, 0.00005);

    const Amortisation plan = amortise(terms);
    ASSERT_TRUE(plan.clears());
    ASSERT_EQ(plan.schedule.rows.size(), 360u);
    // 360 × 2997.7526 − 500000 ≈ 579190.9 of interest.
    EXPECT_NEAR(plan.schedule.interestPaid, 579190.945, 0.001);
    EXPECT_EQ(plan.schedule.rows.front().n, 1);
    // The first month's interest is 500000 × 0.005 = 2500.
    EXPECT_DOUBLE_EQ(plan.schedule.rows.front().interest, 2500);
    // The last payment leaves less than half a cent owing.
    EXPECT_LT(plan.schedule.rows.back().balance, 0.005);
}

TEST(LoanArithmetic, InterestFreeLoanRepaysEvenShares) {
    const Amortisation plan = amortise(termsFrom(R"({"principal": "12000", "annualRate": "0", "termYears": "1"})"));
    ASSERT_TRUE(plan.clears());
    ASSERT_EQ(plan.schedule.rows.size(), 12u);
    for (const ScheduleRow& row : plan.schedule.rows) {
        // At 0%, 12000 over 12 months is 1000 each, with no interest.
        EXPECT_DOUBLE_EQ(row.payment, 1000);
        EXPECT_DOUBLE_EQ(row.interest, 0);
    }
    EXPECT_DOUBLE_EQ(plan.schedule.interestPaid, 0);
}

TEST(LoanArithmetic, TermsReadTypedTextAndCountTheUnreadableAsZero) {
    const LoanTerms t = termsFrom(
        R"({"principal": "12,000", "annualRate": " 5.5 ", "freq": "hourly", "termYears": "2.5", "repayment": "", "extra": "abc", "fv": null})");
    // "12,000" is unreadable because of the comma, so it counts as 0. " 5.5 " is trimmed, and an
    // unknown frequency falls back to monthly.
    EXPECT_EQ(t.principal, 0);
    EXPECT_EQ(t.annualRate, 5.5);
    EXPECT_EQ(t.frequency->id, "monthly");
    // 2.5 years × 12 gives 30 periods; 1.5 years weekly gives 1.5 × 52 = 78.
    EXPECT_EQ(t.termPeriods, 30);
    // An empty repayment stays unset, while "0" sets a repayment of zero.
    EXPECT_FALSE(t.repayment);
    EXPECT_EQ(t.extra, 0);
    EXPECT_EQ(termsFrom(R"({"termYears": "1.5", "freq": "weekly"})").termPeriods, 78);
    EXPECT_EQ(termsFrom(R"({"repayment": "0"})").repayment, 0.0);
}

TEST(LoanArithmetic, TypedRepaymentAndBalloonShapeTheSchedule) {
    // A typed repayment is used unchanged; without one the balloon is left at the end.
    const Amortisation typed = amortise(termsFrom(R"({"principal": "10000", "annualRate": "0", "repayment": "3000"})"));
    // 3000, 3000, 3000 and then the 1000 left: the schedule stops when the balance clears, even
    // with no term given.
    ASSERT_EQ(typed.schedule.rows.size(), 4u);
    EXPECT_DOUBLE_EQ(typed.schedule.rows.back().payment, 1000);

    const LoanTerms balloon = termsFrom(R"({"principal": "10000", "annualRate": "12", "termYears": "1", "fv": "4000"})");
    const Amortisation plan = amortise(balloon);
    ASSERT_EQ(plan.schedule.rows.size(), 12u);
    // At 12%, the twelve payments are sized so that 4000 is still owed after the last one.
    EXPECT_NEAR(plan.schedule.rows.back().balance, 4000, 0.005);

    // When the amount left at the end exceeds the principal, there is nothing to repay: no rows,
    // yet the loan counts as clearing.
    EXPECT_TRUE(amortise(termsFrom(R"({"principal": "3000", "fv": "4000"})")).schedule.rows.empty());
    EXPECT_TRUE(amortise(termsFrom(R"({"principal": "3000", "fv": "4000"})")).clears());
}

TEST(LoanArithmetic, LoansThatCannotClearSayWhy) {
    struct Case {
        std::string_view loan;
        std::string_view reason;
    };
    const Case cases[] = {
        // 100 a month against 2,500 of interest in the first month
        {R"({"principal": "500000", "annualRate": "6", "termYears": "30", "repayment": "100"})", kBalanceGrows},
        // exactly the interest: the balance never falls
        {R"({"principal": "500000", "annualRate": "6", "repayment": "2500"})", kBalanceGrows},
        {R"({"principal": "500000", "annualRate": "6"})", kNoRepayment},
        {R"({"principal": "500000", "annualRate": "0", "repayment": "-5"})", kNoRepayment},
    };
    for (const Case& c : cases) {
        const Amortisation plan = amortise(termsFrom(c.loan));
        EXPECT_EQ(plan.outcome, Outcome::CannotClear) << c.loan;
        EXPECT_EQ(plan.reason, c.reason) << c.loan;
        EXPECT_TRUE(plan.schedule.rows.empty()) << c.loan;
    }
}

// A 50-year weekly loan needs 2,600 payments, more than are worked out: it is marked as not
// clearing within the limit instead of being "paid off" after 2,400 weeks with money still owed.
TEST(LoanArithmetic, ScheduleLongerThanTheLimitHasNoPayoff) {
    const json::Value record =
        loanJson(R"({"principal": "500000", "annualRate": "6", "freq": "weekly", "termYears": "50", "startDate": "2020-01-06"})");
    // A weekly loan from 2020-01-06 to 2025-01-06 spans 1827 days, which is 261 whole weeks, so
    // the status balance is row 260's.
    const LoanFigures f = loanFigures(record, "2025-01-06");
    EXPECT_EQ(f.terms.termPeriods, 2600);
    EXPECT_EQ(f.plan.outcome, Outcome::BeyondLimit);
    EXPECT_EQ(f.plan.reason, kBeyondLimit);
    ASSERT_EQ(f.plan.schedule.rows.size(), static_cast<std::size_t>(kMaxPeriods));
    EXPECT_GT(f.plan.schedule.rows.back().balance, 100000);
    // Without a finish inside the limit, there is no payoff date, no interest still to come and no
    // count of periods left.
    EXPECT_FALSE(f.status.payoffDate);
    EXPECT_FALSE(f.status.interestToCome);
    EXPECT_FALSE(f.status.periodsLeft);
    EXPECT_EQ(f.status.periodsDone, 261);
    EXPECT_DOUBLE_EQ(f.status.balance, f.plan.schedule.rows[260].balance);
    EXPECT_FALSE(extraSaving(f.terms, f.plan));

    // Both principals go into the total cost, but only the mortgage's interest does: the capped
    // loan's interest is left out.
    const LoanTotals totals = totalsOf({f, loanFigures(loanJson(kMortgage), "2025-01-06")});
    EXPECT_NEAR(totals.interest, 579190.945, 0.001);
    EXPECT_NEAR(totals.totalCost, 1000000 + 579190.945, 0.001);
}

// The balance after k payments has a closed form: B·(1+r)^k − P·((1+r)^k − 1)/r. The schedule's
// running balance must agree with it to the cent for every payment before the last.
TEST(LoanArithmetic, ScheduleAgreesWithClosedFormBalance) {
    // A fixed seed keeps the 120 random loans the same on every run.
    std::mt19937 random(20251216);
    std::uniform_real_distribution<double> principal(1000, 2000000), rate(0, 18), years(0.5, 40);
    const char* const frequencies[] = {"weekly", "fortnightly", "monthly", "quarterly", "annually"};
    for (int i = 0; i < 120; ++i) {
        const std::string loan = R"({"principal": ")" + std::to_string(principal(random)) + R"(", "annualRate": ")" +
                                 std::to_string(rate(random)) + R"(", "freq": ")" + frequencies[i % 5] +
                                 R"(", "termYears": ")" + std::to_string(years(random)) + R"("})";
        const LoanTerms t = termsFrom(loan);
        const Amortisation plan = amortise(t);
        // Terms too short to give a whole period are skipped.
        if (t.termPeriods <= 0) continue;
        ASSERT_TRUE(plan.clears()) << loan;
        const auto& rows = plan.schedule.rows;
        // A fractional term may round the count of periods, so the row count may differ by one.
        EXPECT_NEAR(static_cast<double>(rows.size()), t.termPeriods, 1) << loan;
        const double r = periodicRate(t);
        const double p = regularRepayment(t);
        // The last row is left out because its payment is cut to clear the balance exactly.
        for (std::size_t k = 1; k < rows.size(); ++k) {
            const double growth = std::pow(1 + r, static_cast<double>(k));
            // At 0% the closed form would divide by zero, so the balance falls in straight steps.
            const double expected = r == 0 ? t.principal - p * k : t.principal * growth - p * (growth - 1) / r;
            ASSERT_NEAR(rows[k - 1].balance, expected, 0.005) << loan << " after " << k;
        }
    }
}

TEST(LoanStatus, PaymentsMadeCountWholePeriodsFromTheStart) {
    struct Case {
        std::string_view start, today, freq;
        int made;
    };
    // Each month keeps the start day, held to the month's end when the month is shorter. A period
    // counts only once its whole length has passed. A day that is not after the start, or a start
    // that is empty or unreadable, gives 0.
    const Case cases[] = {
        {"2023-01-31", "2023-02-28", "monthly", 1},  // the day held to February's end
        {"2023-01-31", "2023-02-27", "monthly", 0},
        {"2024-01-31", "2024-02-28", "monthly", 0},  // a leap year's February has a 29th
        {"2024-01-31", "2024-02-29", "monthly", 1},
        {"2024-01-31", "2024-03-30", "monthly", 1},
        {"2024-01-31", "2024-03-31", "monthly", 2},
        {"2024-01-15", "2024-01-15", "monthly", 0},  // not after the start
        {"2024-01-15", "2023-12-01", "monthly", 0},
        {"2024-01-01", "2024-01-14", "weekly", 1},
        {"2024-01-01", "2024-01-15", "weekly", 2},
        {"2024-01-01", "2024-01-28", "fortnightly", 1},
        {"2024-01-01", "2024-01-29", "fortnightly", 2},
        {"2024-01-10", "2024-07-09", "quarterly", 1},
        {"2024-01-10", "2024-07-10", "quarterly", 2},
        {"2024-02-29", "2025-02-28", "annually", 1},
        {"2024-02-29", "2025-02-27", "annually", 0},
        {"", "2024-07-10", "monthly", 0},
        {"soon", "2024-07-10", "weekly", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paymentsMade(c.start, c.today, periods::frequencyOf(c.freq)), c.made)
            << c.start << " to " << c.today << " " << c.freq;
}

TEST(LoanStatus, PayoffDateStepsFromTheStartWithTheDayHeld) {
    struct Case {
        std::string_view start, freq;
        int periods;
        std::string_view date;
    };
    // Each date is counted from the start, not from the previous date: Jan 31 plus one month is
    // Feb 29, but plus two months is Mar 31.
    const Case cases[] = {
        {"2024-01-31", "monthly", 2, "2024-03-31"},
        {"2024-01-31", "monthly", 1, "2024-02-29"},
        {"2023-01-31", "monthly", 1, "2023-02-28"},
        {"2024-01-31", "monthly", 3, "2024-04-30"},
        {"2024-11-30", "quarterly", 1, "2025-02-28"},
        {"2024-02-29", "annually", 1, "2025-02-28"},
        {"2024-01-01", "fortnightly", 3, "2024-02-12"},
        {"2024-12-30", "weekly", 1, "2025-01-06"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dateAfter(c.start, periods::frequencyOf(c.freq), c.periods), c.date) << c.start << " " << c.freq;
    // An empty start gives no date.
    EXPECT_FALSE(dateAfter("", periods::kMonthly, 3));
}

TEST(LoanStatus, TodayDividesInterestIntoPaidAndToCome) {
    const LoanFigures f = loanFigures(loanJson(kMortgage), "2026-01-15");  // twelve payments made
    EXPECT_EQ(f.status.periodsDone, 12);
    EXPECT_EQ(f.status.periodsLeft, 348);
    // After twelve payments the balance is row 11's, and the interest paid so far is the sum of
    // the first twelve rows.
    EXPECT_DOUBLE_EQ(f.status.balance, f.plan.schedule.rows[11].balance);
    double interest = 0;
    for (int i = 0; i < 12; ++i) interest += f.plan.schedule.rows[i].interest;
    EXPECT_DOUBLE_EQ(f.status.interestSoFar, interest);
    EXPECT_NEAR(*f.status.interestToCome + f.status.interestSoFar, f.plan.schedule.interestPaid, 1e-6);
    // Progress is the share of the principal repaid.
    EXPECT_NEAR(f.status.progress, 1 - f.status.balance / 500000, 1e-12);
    // 360 months after 2025-01-15.
    EXPECT_EQ(f.status.payoffDate, "2055-01-15");

    const LoanFigures done = loanFigures(loanJson(kMortgage), "2060-01-01");
    // Past the end, the count stops at 360 and no periods are left.
    EXPECT_EQ(done.status.periodsDone, 360);
    EXPECT_LT(done.status.balance, 0.005);
    EXPECT_EQ(done.status.periodsLeft, 0);

    // A loan with no repayment that cannot clear keeps its full principal and counts no payments,
    // even years after its start.
    const LoanFigures stuck = loanFigures(loanJson(R"({"principal": "9000", "startDate": "2020-01-01"})"), "2026-01-15");
    EXPECT_EQ(stuck.status.balance, 9000);
    EXPECT_EQ(stuck.status.periodsDone, 0);
    EXPECT_FALSE(stuck.status.payoffDate);
}

TEST(LoanStatus, TotalsCountEveryBalanceButOnlyInterestThatEnds) {
    // The day is before the mortgage starts, so every balance is still the full principal.
    const LoanFigures mortgage = loanFigures(loanJson(kMortgage), "2025-01-01");
    const LoanFigures weekly = loanFigures(
        loanJson(R"({"principal": "5200", "annualRate": "0", "freq": "weekly", "termYears": "1", "extra": "10"})"), "2025-01-01");
    const LoanFigures stuck = loanFigures(loanJson(R"({"principal": "9000", "annualRate": "5", "repayment": "20"})"), "2025-01-01");
    const LoanTotals t = totalsOf({mortgage, weekly, stuck});
    EXPECT_NEAR(t.stillOwing, 500000 + 5200 + 9000, 1e-6);
    // The weekly loan repays 5200 / 52 = 100 plus 10 extra, turned into a monthly figure with × 52
    // / 12. The stuck loan's 20 is counted as well.
    EXPECT_NEAR(t.repaymentsAMonth, regularRepayment(mortgage.terms) + 110.0 * 52 / 12 + 20, 1e-9);
    // The 0% loan adds no interest and the stuck loan cannot clear, so only the mortgage's
    // interest counts.
    EXPECT_NEAR(t.interest, mortgage.plan.schedule.interestPaid, 1e-9);
    EXPECT_NEAR(t.totalCost, 514200 + t.interest, 1e-6);
}

TEST(LoanRates, EffectiveAndFeeInclusiveRates) {
    const LoanTerms plain = termsFrom(kMortgage);
    // (1 + 0.005)^12 − 1 ≈ 6.1678% a year.
    EXPECT_NEAR(effectiveAnnualRate(plain), 6.1678, 0.0001);
    ASSERT_TRUE(aprPercent(plain));
    EXPECT_NEAR(*aprPercent(plain), 6, 0.005);  // no fees: the nominal rate, so no line is shown

    LoanTerms fees = plain;
    fees.upfrontFees = 3000;
    fees.periodicFees = 10;
    ASSERT_TRUE(aprPercent(fees));
    // An upfront fee of 3000 and 10 a period raise the rate above the nominal 6%.
    EXPECT_NEAR(*aprPercent(fees), 6.087, 0.001);
}

TEST(LoanRates, FeeInclusiveRateGuardsTestWhatIsPaid) {
    // 990 a month is below an even share of 12,000 over a year, but with a fee of 20 the borrower
    // pays 1,010, about 1.84% a year: the guards judge the payment with its fee.
    const auto withFee = aprPercent(termsFrom(R"({"principal": "12000", "termYears": "1", "repayment": "990", "periodicFees": "20"})"));
    ASSERT_TRUE(withFee);
    EXPECT_NEAR(*withFee, 1.841, 0.001);

    struct Case {
        std::string_view loan;
        std::optional<double> apr;
    };
    const Case cases[] = {
        {R"({"principal": "12000", "termYears": "1", "repayment": "990", "periodicFees": "10"})", 0.0},
        {R"({"principal": "12000", "termYears": "1", "repayment": "990"})", std::nullopt},
        {R"({"principal": "12000", "termYears": "1", "upfrontFees": "12000"})", std::nullopt},
        {R"({"principal": "12000", "termYears": "0", "repayment": "500"})", std::nullopt},
        {R"({"principal": "12000", "termYears": "1", "repayment": "50000"})", std::nullopt},  // beyond 100% a month
    };
    for (const Case& c : cases) {
        const auto apr = aprPercent(termsFrom(c.loan));
        ASSERT_EQ(apr.has_value(), c.apr.has_value()) << c.loan;
        if (apr) {
            EXPECT_NEAR(*apr, *c.apr, 1e-9) << c.loan;
        }
    }
}

TEST(LoanRates, ExtraSavesPeriodsAndInterestOnlyWhenItShortensTheLoan) {
    const json::Value extra = loanJson(
        R"({"principal": "500000", "annualRate": "6", "termYears": "30", "extra": "500", "startDate": "2025-01-15"})");
    // An extra 500 a month clears the mortgage early. The saving is the periods and interest of
    // the plain 360-payment plan minus those of this plan.
    const LoanFigures f = loanFigures(extra, "2025-01-15");
    const auto saving = extraSaving(f.terms, f.plan);
    ASSERT_TRUE(saving);
    EXPECT_EQ(saving->periodsSaved, 360 - static_cast<int>(f.plan.schedule.rows.size()));
    EXPECT_GT(saving->periodsSaved, 90);
    EXPECT_NEAR(saving->interestSaved, 579190.945 - f.plan.schedule.interestPaid, 0.001);

    // An extra too small to shorten the loan still gives a saving, with zero periods saved.
    const LoanFigures tiny = loanFigures(loanJson(R"({"principal": "12000", "termYears": "1", "extra": "0.001"})"), "2025-01-15");
    ASSERT_TRUE(extraSaving(tiny.terms, tiny.plan));
    EXPECT_EQ(extraSaving(tiny.terms, tiny.plan)->periodsSaved, 0);
    // Terms without an extra repayment give no saving.
    EXPECT_FALSE(extraSaving(termsFrom(kMortgage), amortise(termsFrom(kMortgage))));
}

}  // namespace
}  // namespace oxbel::loans
