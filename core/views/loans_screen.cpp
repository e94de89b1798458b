/*
 * Builds the JSON that the loans page reads: the header totals, one card per stored loan, a
 * shortened schedule table, the loan form with its live preview line, and the repayment frequency
 * choices. loansScreenJson works out the figures for each stored loan once, against today. It
 * passes that same vector to totalsOf for the header and to cardJson for the cards, so the header
 * and the cards always agree. Every label and value box goes through figure, which always writes
 * the same five keys. loanFormJson builds its preview from the same values the form shows.
 */
#include "core/views/loans_screen.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/dates/date_format.hpp"
#include "core/loans/loan_edits.hpp"
#include "core/loans/loan_rates.hpp"
#include "core/loans/loan_status.hpp"
#include "core/money/format.hpp"
#include "core/money/number_format.hpp"
#include "core/money/rounding.hpp"
#include "core/views/loan_texts.hpp"

namespace oxbel::views {

namespace {

using json::Array;
using json::Object;
using json::Value;

// A schedule of up to 26 rows is listed whole. A longer one shows the first 24 rows and the last
// 2, so the page gets 26 rows either way.
constexpr std::size_t kListedWhole = 26;
constexpr std::size_t kListedHead = 24;
// The APR figure appears only when it differs from the nominal annual rate by more than this many
// percentage points. Both values are compared as percents, so fees too small to move the rate add
// no extra box.
constexpr double kAprShownFrom = 0.005;

constexpr std::string_view kEarTip =
    "What the interest costs across a year once each period's interest starts earning interest of its own.";
constexpr std::string_view kAprTip =
    "The nominal rate once fees are counted as part of the cost of borrowing. Not a regulated comparison rate, "
    "which is worked out on a prescribed loan size and term, not on yours.";

using loan_texts::cents;
using loan_texts::dollars;
using loan_texts::plain;
using loan_texts::run;

// The same decimals value is passed for both precision arguments, so the number of digits after
// the point is fixed, e.g. percent(6.5, 2) yields "6.50%".
std::string percent(double v, int decimals) { return money::formatNumber(v, decimals, decimals) + "%"; }
// Adds "s" unless n is exactly 1, so a count of 0 reads "0 loans".
std::string counted(std::size_t n, std::string_view noun) {
    return money::formatCount(static_cast<double>(n)) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

// Unset parts become empty strings rather than being left out, so the page can rely on label,
// value, note, tooltip and tone being present on every figure.
Value figure(std::string_view label, std::string value, std::string_view note = {}, std::string_view tooltip = {},
             std::string_view tone = {}) {
    return Object{{"label", std::string(label)},
                  {"value", std::move(value)},
                  {"note", std::string(note)},
                  {"tooltip", std::string(tooltip)},
                  {"tone", std::string(tone)}};
}

// Subtitle for a loan that cannot clear. Unlike the subtitle of a clearing card, it leaves out the
// rate.
std::string kindAndFrequency(const loans::LoanFigures& f) {
    return std::string(loans::kindLabel(f.record["kind"].asString())) + " · " + std::string(f.terms.frequency->label);
}

// Returns null when extraSaving gives nothing or saves less than one period. Years saved is
// periodsSaved divided by the frequency's perYear, e.g. 30 monthly periods saved at 12 a year
// reads "2.5 years". The amounts are flagged true so they stand out among the text runs.
Value savingRuns(const loans::LoanFigures& f) {
    const auto saving = loans::extraSaving(f.terms, f.plan);
    if (!saving || saving->periodsSaved < 1) return nullptr;
    const double years = static_cast<double>(saving->periodsSaved) / f.terms.frequency->perYear;
    return Array{run("Paying $" + money::formatMoney(f.terms.extra) + " extra each " + std::string(f.terms.frequency->noun) +
                     " saves "),
                 run(dollars(saving->interestSaved), true), run(" in interest and finishes "),
                 run(money::toFixed(years, 1) + " years", true), run(" sooner.")};
}

// periodicRate is a fraction, so it is multiplied by 100 and shown to 3 decimals.
// effectiveAnnualRate and aprPercent are passed straight to percent, so they are already percents.
// The APR box is appended last, and only when it exists and differs enough from the nominal rate.
Array rateFigures(const loans::LoanFigures& f) {
    const loans::LoanTerms& t = f.terms;
    Array figures{figure(std::string(t.frequency->label) + " rate", percent(loans::periodicRate(t) * 100, 3)),
                  figure("Effective (EAR)", percent(loans::effectiveAnnualRate(t), 2), {}, kEarTip)};
    if (const auto apr = loans::aprPercent(t); apr && std::abs(*apr - t.annualRate) > kAprShownFrom)
        figures.push_back(figure("With fees (APR)", percent(*apr, 2), {}, kAprTip));
    return figures;
}

// Each card carries id, title, clears and reason; reason is null when the plan has none. A loan
// whose outcome is CannotClear returns early with only a subtitle and the principal, so the page
// gets no balance, progress or figures to draw for it.
Value cardJson(const loans::LoanFigures& f, std::string_view dateFormat) {
    Object card{{"id", std::string(f.record["id"].asString())},
                {"title", loans::loanTitle(f.record)},
                {"clears", f.plan.outcome != loans::Outcome::CannotClear},
                {"reason", f.plan.reason ? Value(std::string(*f.plan.reason)) : Value()}};
    if (f.plan.outcome == loans::Outcome::CannotClear) {
        card.emplace_back("subtitle", kindAndFrequency(f));
        card.emplace_back("principal", dollars(f.terms.principal));
        return card;
    }
    const loans::LoanStatus& s = f.status;
    // Progress is clamped to 0 to 1 so the bar and the percent stay in range. It is then rounded
    // to a whole percent, e.g. 0.456 gives "46% repaid".
    const double progress = std::clamp(s.progress, 0.0, 1.0);
    const std::string repaid = money::formatNumber(money::mathRound(progress * 100), 0, 0) + "% repaid";
    // When there is no periodsLeft, the loan does not end within the payment limit. The text then
    // reads "More than" the number of payments still allowed under kMaxPeriods after those already
    // made.
    const std::string left = s.periodsLeft ? money::formatCount(*s.periodsLeft)
                                           : "More than " + money::formatCount(loans::kMaxPeriods - s.periodsDone);
    // These four figures come first, then the rate figures, so the order is repayment, payoff
    // date, interest so far, interest to come, periodic rate, EAR and optional APR. A payoff date
    // or future interest that cannot be worked out shows money::kNoValue.
    Array figures{
        figure("Repayment", cents(loans::paymentEachPeriod(f.terms))),
        figure("Paid off by", s.payoffDate ? dates::formatDate(*s.payoffDate, dateFormat) : std::string(money::kNoValue)),
        figure("Interest so far", dollars(s.interestSoFar)),
        figure("Interest to come", s.interestToCome ? dollars(*s.interestToCome) : std::string(money::kNoValue)),
    };
    for (Value& rate : rateFigures(f)) figures.push_back(std::move(rate));
    // Unlike kindAndFrequency, this subtitle includes the annual rate between the kind and the
    // frequency.
    card.emplace_back("subtitle", std::string(loans::kindLabel(f.record["kind"].asString())) + " · " +
                                      plain(f.terms.annualRate) + "% · " + std::string(f.terms.frequency->label));
    card.emplace_back("balance", dollars(s.balance));
    card.emplace_back("progress", progress);
    card.emplace_back("repaid", repaid);
    card.emplace_back("toGo", left + " payments to go");
    card.emplace_back("figures", std::move(figures));
    card.emplace_back("saving", savingRuns(f));
    return card;
}

// The header always has four boxes. Only Interest is toned red, and the first note counts the
// loans, e.g. "Across 3 loans".
Value headerFigures(const loans::LoanTotals& totals, std::size_t count) {
    return Array{figure("Still owing", dollars(totals.stillOwing), "Across " + counted(count, "loan")),
                 figure("Repayments", dollars(totals.repaymentsAMonth), "A month, all frequencies"),
                 figure("Interest", dollars(totals.interest), "Over the life of them", {}, "red"),
                 figure("Total cost", dollars(totals.totalCost), "Borrowed plus interest")};
}

// Works over any table whose entries have id and label members, turning each entry into a {value,
// label} pair in table order.
Value choices(auto const& table) {
    Array list;
    for (const auto& entry : table) list.push_back(Object{{"value", std::string(entry.id)}, {"label", std::string(entry.label)}});
    return list;
}

// Payment, interest and principal are shown with cents, while the balance is shown in whole money.
Value scheduleRow(const loans::ScheduleRow& r) {
    return Object{{"n", money::formatCount(r.n)},
                  {"payment", money::formatMoney(r.payment)},
                  {"interest", money::formatMoney(r.interest)},
                  {"principal", money::formatMoney(r.principal)},
                  {"balance", money::formatWholeMoney(r.balance)}};
}

}  // namespace

// With no loans, figures is an empty array and empty holds the welcome text. Otherwise empty is
// null. The calculator is included in both cases.
json::Value loansScreenJson(const ledger::LedgerData& ledger, std::string_view today, std::string_view dateFormat,
                            const loans::CalculatorInput& calculator) {
    std::vector<loans::LoanFigures> all;
    // Cards follow the order that ledger::items yields the stored loans.
    for (const ledger::RecordPtr& loan : ledger::items(ledger.loans)) all.push_back(loans::loanFigures(loan->data, today));
    const loans::LoanTotals totals = loans::totalsOf(all);
    const bool none = all.empty();
    Array cards;
    for (const loans::LoanFigures& f : all) cards.push_back(cardJson(f, dateFormat));
    return Object{
        {"title", "Loans"},
        {"subtitle", none ? std::string("Mortgages, car loans, anything you are paying down")
                          : counted(all.size(), "loan") + " · " + dollars(totals.stillOwing) + " still owing"},
        {"addLabel", "Add loan"},
        {"labels", Object{{"stillOwing", "still owing"},
                          {"schedule", "Schedule"},
                          {"hideSchedule", "Hide schedule"},
                          {"csv", "↓ CSV"},
                          {"edit", "Edit"},
                          {"delete", "Delete"}}},
        {"figures", none ? Value(Array{}) : headerFigures(totals, all.size())},
        {"empty", none ? Value(Object{{"title", "No loans tracked yet."},
                                      {"text", "Add a mortgage or a car loan and Oxbel works out what you still owe, what it "
                                               "will cost in interest, and what paying a bit extra would do."}})
                       : Value()},
        {"loans", std::move(cards)},
        {"calculator", calculatorJson(calculator)},
    };
}

json::Value frequencyChoices() { return choices(periods::kFrequencies); }

// The table is cut only above 26 rows. For 30 rows, head holds rows 0 to 23, tail holds rows 28
// and 29, and the gap reads "… 4 more payments …", which is 30 minus 26. For 26 rows or fewer,
// every row is in head, tail is empty and gap is null.
json::Value loanScheduleJson(const loans::Schedule& schedule) {
    const auto& rows = schedule.rows;
    const bool cut = rows.size() > kListedWhole;
    Array head;
    Array tail;
    for (std::size_t i = 0; i < (cut ? kListedHead : rows.size()); ++i) head.push_back(scheduleRow(rows[i]));
    if (cut)
        for (std::size_t i = rows.size() - 2; i < rows.size(); ++i) tail.push_back(scheduleRow(rows[i]));
    return Object{{"columns", Array{"#", "Payment", "Interest", "Principal", "Balance"}},
                  {"head", std::move(head)},
                  {"gap", cut ? Value("… " + money::formatCount(static_cast<double>(rows.size() - kListedWhole)) +
                                      " more payments …")
                              : Value()},
                  {"tail", std::move(tail)}};
}

// The negated comparisons return null when the principal or term is zero, negative or NaN, so a
// half-filled form shows no preview. A plan that does not clear shows its reason as a single run.
// Otherwise the preview gives the repayment, the total interest and the number of payments.
json::Value loanPreviewJson(const json::Value& form) {
    const loans::LoanTerms terms = loans::termsOf(form);
    if (!(terms.principal > 0) || !(terms.termPeriods > 0)) return nullptr;
    const loans::Amortisation plan = loans::amortise(terms);
    if (!plan.clears()) return Array{run(std::string(*plan.reason))};
    return Array{run("Repayment "), run(cents(loans::paymentEachPeriod(terms)), true), run(" · "), run("total interest "),
                 run(dollars(plan.schedule.interestPaid), true), run(" · "),
                 run(counted(plan.schedule.rows.size(), "payment"))};
}

// The form's values are copied as strings for id and every key in kFormFields. The title depends
// only on stored, and the preview comes from the same values, so it matches what the user sees.
json::Value loanFormJson(const json::Value& values, bool stored) {
    // Every field descriptor carries all six keys, with unset ones as empty strings.
    auto field = [](std::string_view key, std::string_view label, std::string_view kind, std::string_view hint = {},
                    std::string_view placeholder = {}, std::string_view step = {}) {
        return Value(Object{{"key", std::string(key)}, {"label", std::string(label)}, {"kind", std::string(kind)},
                            {"hint", std::string(hint)}, {"placeholder", std::string(placeholder)}, {"step", std::string(step)}});
    };
    const Value name = field("name", "Name", "text", {}, "e.g. Home loan");
    const Value rate = field("annualRate", "Interest rate (% a year)", "number", {}, {}, "0.01");
    Object form{{"id", std::string(values["id"].asString())}};
    for (std::string_view key : loans::kFormFields) form.emplace_back(std::string(key), std::string(values[key].asString()));
    return Object{
        {"title", stored ? "Edit loan" : "Add loan"},
        {"values", std::move(form)},
        {"fields", Array{name, field("kind", "Kind", "kind"), field("principal", "Amount borrowed", "number"), rate,
                         field("termYears", "Term (years)", "number"), field("freq", "Repayments", "freq"),
                         field("startDate", "Loan start", "date",
                               "The day the loan began: payments are counted from here, the first one period later."),
                         field("extra", "Extra each payment (optional)", "number",
                               "The single most effective thing you can do to a loan."),
                         field("upfrontFees", "Upfront fees (optional)", "number",
                               "Establishment, settlement, valuation. Only affects the APR."),
                         field("periodicFees", "Fee each payment (optional)", "number",
                               "Monthly or annual account-keeping fees.")}},
        {"kinds", choices(loans::kLoanKinds)},
        {"frequencies", frequencyChoices()},
        {"save", "Save"},
        {"cancel", "Cancel"},
        {"preview", loanPreviewJson(values)},
    };
}

}  // namespace oxbel::views
