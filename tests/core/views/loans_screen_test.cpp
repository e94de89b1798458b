/*
 * Checks the JSON the loans screen hands to its view layer: loan cards and the screen's totals,
 * the cut-down repayment schedule, the quick preview and the calculator tabs. Each test builds its
 * input, either ledger lines through ledgerFrom or parsed JSON arguments, and passes it to one
 * view function. It then reads strings back out of the result. The helpers flatten text runs and
 * look up labelled figures, so the expectations can be plain strings.
 */
#include "core/views/loans_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/loans/loan.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using testing::ledgerFrom;

// Joins a list of text runs into one string and wraps bold runs in square brackets, so an
// expectation can show which words are emphasised.
std::string texts(const json::Value& runs) {
    std::string out;
    for (const json::Value& r : runs.asArray()) out += r["bold"].asBool() ? "[" + std::string(r["text"].asString()) + "]" : std::string(r["text"].asString());
    return out;
}

// Returns the value of the figure with this label, or the marker "(none)" when the card has no
// such figure, so a missing figure is told apart from an empty one.
std::string figureValue(const json::Value& card, std::string_view label) {
    for (const json::Value& f : card["figures"].asArray())
        if (f["label"].asString() == label) return std::string(f["value"].asString());
    return "(none)";
}

TEST(LoansScreen, CardsShowEachKindOfLoan) {
    auto ledger = ledgerFrom(R"(
        record loans L1 {"name": "Home", "kind": "mortgage", "principal": "500000", "annualRate": "6", "freq": "monthly", "termYears": "30", "startDate": "2024-01-31", "extra": "500"}
        record loans L2 {"name": "", "kind": "boat", "principal": "9000", "annualRate": "5", "freq": "weekly", "repayment": "1"}
        record loans L3 {"name": "Forever", "kind": "other", "principal": "500000", "annualRate": "6", "freq": "weekly", "termYears": "50", "startDate": "2024-01-01"}
        record loans L4 {"name": "Fees", "kind": "car", "principal": "500000", "annualRate": "6", "termYears": "30", "startDate": "2024-01-31", "upfrontFees": "3000", "periodicFees": "10"})");
    // The "dmy" argument sets the date order, which is why the paid-off date on the fourth card
    // reads day first.
    const json::Value view = loansScreenJson(*ledger, "2024-03-31", "dmy");
    const auto& cards = view["loans"].asArray();
    ASSERT_EQ(cards.size(), 4u);

    const json::Value& home = cards[0];
    EXPECT_EQ(home["subtitle"].asString(), "Mortgage · 6% · Monthly");
    EXPECT_EQ(home["repaid"].asString(), "0% repaid");
    // Only the text after the first space is compared, so the count of payments is not pinned
    // down.
    EXPECT_EQ(home["toGo"].asString().substr(home["toGo"].asString().find(' ')), " payments to go");
    // The calculator case below gives $2,997.75 for the same loan, so this figure includes the
    // $500 extra.
    EXPECT_EQ(figureValue(home, "Repayment"), "$3,497.75");
    // 6% a year split over 12 months gives 0.5%, and compounding it gives 1.005^12 − 1 ≈ 6.17%
    // effective.
    EXPECT_EQ(figureValue(home, "Monthly rate"), "0.500%");
    EXPECT_EQ(figureValue(home, "Effective (EAR)"), "6.17%");
    EXPECT_EQ(figureValue(home, "With fees (APR)"), "(none)") << "no fees, so the rate with fees is the nominal one";
    EXPECT_EQ(texts(home["saving"]), "Paying $500.00 extra each month saves [$199,501] in interest and finishes [9.0 years] sooner.");

    // The weekly interest on this loan is about 9000 × 0.05 / 52 ≈ $8.65, more than the $1
    // repayment, so the balance can only grow.
    const json::Value& stuck = cards[1];
    EXPECT_FALSE(stuck["clears"].asBool());
    EXPECT_EQ(stuck["title"].asString(), "Loan");
    EXPECT_EQ(stuck["subtitle"].asString(), "Loan · Weekly");
    EXPECT_EQ(stuck["principal"].asString(), "$9,000");
    EXPECT_EQ(stuck["reason"].asString(), loans::kBalanceGrows);

    // This loan does clear, but too far out to schedule, so its date and interest show a dash and
    // its count is given as a lower bound.
    const json::Value& forever = cards[2];
    EXPECT_TRUE(forever["clears"].asBool());
    EXPECT_EQ(forever["reason"].asString(), loans::kBeyondLimit);
    EXPECT_EQ(figureValue(forever, "Paid off by"), "—");
    EXPECT_EQ(figureValue(forever, "Interest to come"), "—");
    EXPECT_EQ(forever["toGo"].asString(), "More than 2,388 payments to go");

    // Upfront and periodic fees lift the rate with fees above the 6% nominal rate.
    EXPECT_EQ(figureValue(cards[3], "With fees (APR)"), "6.09%");
    EXPECT_EQ(figureValue(cards[3], "Paid off by"), "31 Jan 2054");

    // rfind with a start position of 0 is a starts-with test, so the total after the dollar sign
    // is left free.
    EXPECT_EQ(view["subtitle"].asString().rfind("4 loans · $", 0), 0u);
    EXPECT_EQ(view["figures"].asArray()[0]["note"].asString(), "Across 4 loans");
}

TEST(LoansScreen, NoLoansShowTheEmptyCard) {
    const json::Value view = loansScreenJson(*ledgerFrom(""), "2024-03-31", "iso");
    EXPECT_EQ(view["subtitle"].asString(), "Mortgages, car loans, anything you are paying down");
    EXPECT_TRUE(view["figures"].asArray().empty());
    EXPECT_EQ(view["empty"]["title"].asString(), "No loans tracked yet.");
}

// The table holds a row count and the expected head size, tail size and gap text. Up to 26 rows
// stay whole. Longer schedules keep the first 24 and the last 2 rows, and the gap counts the rest,
// so 360 rows leave 360 − 26 = 334.
TEST(LoansScreen, LongSchedulesAreCutAfter26Rows) {
    struct Case {
        int rows;
        std::size_t head, tail;
        std::string gap;
    };
    const Case cases[] = {{26, 26, 0, ""}, {27, 24, 2, "… 1 more payments …"}, {360, 24, 2, "… 334 more payments …"}};
    for (const Case& c : cases) {
        loans::Schedule s;
        // The last field falls to zero on the final row, so each built schedule ends paid off.
        for (int n = 1; n <= c.rows; ++n) s.rows.push_back({n, 100, 1, 99, 1000.0 * (c.rows - n)});
        const json::Value v = loanScheduleJson(s);
        EXPECT_EQ(v["head"].asArray().size(), c.head) << c.rows;
        EXPECT_EQ(v["tail"].asArray().size(), c.tail) << c.rows;
        EXPECT_EQ(v["gap"].isNull() ? "" : std::string(v["gap"].asString()), c.gap) << c.rows;
        // The final row must be the real last payment, whether it lands in the tail or, with no
        // cut, at the end of the head.
        const json::Value& last = c.tail ? v["tail"].asArray().back() : v["head"].asArray().back();
        EXPECT_EQ(last["n"].asString(), std::to_string(c.rows));
    }
}

TEST(LoansScreen, PreviewNeedsAPrincipalAndATerm) {
    // A principal alone is not enough, so the preview is null.
    EXPECT_TRUE(loanPreviewJson(*json::parse(R"({"principal": "12000"})").value).isNull());
    // With no rate given, 12000 over one year is 12 payments of 1000 and no interest.
    EXPECT_EQ(texts(loanPreviewJson(*json::parse(R"({"principal": "12000", "termYears": "1"})").value)),
              "Repayment [$1,000.00] · total interest [$0] · 12 payments");
    // At 6% the first month's interest is 12000 × 0.06 / 12 = 60, more than the repayment of 50,
    // so the preview gives the balance-grows text.
    EXPECT_EQ(texts(loanPreviewJson(*json::parse(R"({"principal": "12000", "termYears": "1", "annualRate": "6", "repayment": "50"})").value)),
              loans::kBalanceGrows);
}

TEST(LoansScreen, CalculatorTabsWorkOutTheirFigures) {
    struct Case {
        std::string_view args;
        std::string value;
        std::string note;
        std::string second;
    };
    // Arguments left out take the tab's defaults: 10,000 over 10 years at 6%. The perpetuity with
    // growth equal to the rate has no finite value, and 100 / (0.05 − 0.01) = 2,500. A term of
    // zero, or one that is not a number, gives the "Needs a term" value.
    const Case cases[] = {
        {R"({"tab": "fv"})", "$18,193.97", "$10,000 compounding at 6% for 10 years.", ""},
        {R"({"tab": "pv", "amount": "18193.97"})", "$10,000.00", "What $18,194 in 10 years is worth today at 6%.", ""},
        {R"({"tab": "annuity", "rate": "0", "years": "2"})", "$12,000.00", "24 payments of $500 at 0%.",
         "Grows to [$12,000.00] by the end if invested instead."},
        {R"({"tab": "annuity", "years": "0"})", "Needs a term",
         "A stream of payments needs a number of them. Set the years to at least one period.", ""},
        {R"({"tab": "perpetuity", "growth": "6"})", "No finite value",
         "Growth of 6% is not below the 6% discount rate, so this has no finite value.", ""},
        {R"({"tab": "perpetuity", "payment": "100", "compounding": "annually", "rate": "5", "growth": "1"})", "$2,500.00",
         "$100 a year forever, discounted at 5%, growing 1%.", ""},
        {R"({"tab": "repayment", "amount": "500000", "years": "30"})", "$2,997.75", "Borrowing $500,000 at 6% over 30 years.",
         "Total interest over the life of it: [$579,191]."},
        {R"({"tab": "repayment", "years": "abc"})", "Needs a term",
         "A loan has to run for some time before it has a repayment. Set the years to at least one period.", ""},
    };
    for (const Case& c : cases) {
        const json::Value v = calculatorJson(calculatorInputOf(*json::parse(c.args).value));
        EXPECT_EQ(v["value"].asString(), c.value) << c.args;
        EXPECT_EQ(v["note"].asString(), c.note) << c.args;
        EXPECT_EQ(v["second"].isNull() ? "" : texts(v["second"]), c.second) << c.args;
    }
    const json::Value perpetuity = calculatorJson(calculatorInputOf(*json::parse(R"({"tab": "perpetuity"})").value));
    EXPECT_EQ(perpetuity["fields"].asArray().size(), 3u) << "no years or compounding on this tab";
    EXPECT_EQ(perpetuity["fields"].asArray()[2]["label"].asString(), "Discount rate (% a year)");
}

}  // namespace
}  // namespace oxbel::views
