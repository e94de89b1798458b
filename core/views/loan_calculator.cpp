// The "Work it out" calculator's part of the loans screen (declared in loans_screen.hpp).

#include <array>
#include <string>

#include "core/loans/calculator.hpp"
#include "core/views/loan_texts.hpp"
#include "core/views/loans_screen.hpp"

namespace oxbel::views {

namespace {

using json::Array;
using json::Object;
using json::Value;
using loans::CalculatorTab;

// Ties a tab's id in the request and view to its calculator tab and its label.
struct TabText {
    std::string_view id;
    CalculatorTab tab;
    std::string_view label;
};

// The order here is the order the tabs are listed in.
constexpr std::array<TabText, 5> kTabs{{
    {"fv", CalculatorTab::FutureValue, "Future value"},
    {"pv", CalculatorTab::PresentValue, "Present value"},
    {"annuity", CalculatorTab::Annuity, "Annuity"},
    {"perpetuity", CalculatorTab::Perpetuity, "Perpetuity"},
    {"repayment", CalculatorTab::Repayment, "Repayment"},
}};

// Shown in place of a value when an annuity or repayment has no term.
constexpr std::string_view kNeedsTerm = "Needs a term";

using loan_texts::cents;
using loan_texts::dollars;
using loan_texts::plain;
using loan_texts::run;

// An absent argument keeps the default, but a present one that does not read as a number becomes
// 0, not the default.
double numberOr(const Value& v, double fallback) {
    if (v.isNull()) return fallback;
    return json::lenientNumber(v).value_or(0);
}

// Only "years" gets a minimum of 0 and a step of 1; "compounding" is a frequency choice and every
// other field is a number.
Value field(std::string_view key, std::string_view label, std::string_view hint = {}) {
    const bool years = key == "years";
    return Object{{"key", std::string(key)}, {"label", std::string(label)}, {"hint", std::string(hint)},
                  {"kind", key == "compounding" ? "freq" : "number"}, {"min", years ? "0" : ""}, {"step", years ? "1" : ""}};
}

// The first field depends on the tab. Perpetuity asks for growth and a discount rate with no years
// or compounding; every other tab asks for rate, years and compounding.
Array fieldsOf(CalculatorTab tab) {
    Array fields;
    switch (tab) {
    case CalculatorTab::FutureValue: fields.push_back(field("amount", "Amount today")); break;
    case CalculatorTab::PresentValue: fields.push_back(field("amount", "Amount in the future")); break;
    case CalculatorTab::Repayment: fields.push_back(field("amount", "Amount borrowed")); break;
    case CalculatorTab::Annuity:
    case CalculatorTab::Perpetuity: fields.push_back(field("payment", "Payment each period")); break;
    }
    if (tab == CalculatorTab::Perpetuity) {
        fields.push_back(field("growth", "Growth (% a year)", "Must stay below the discount rate."));
        fields.push_back(field("rate", "Discount rate (% a year)"));
        return fields;
    }
    fields.push_back(field("rate", "Rate (% a year)"));
    fields.push_back(field("years", "Years"));
    fields.push_back(field("compounding", "Compounding"));
    return fields;
}

// The headline value, the sentence under it and an optional second sentence as runs, null when a
// tab has none.
struct Answer {
    Value value;
    std::string note;
    Value second;
};

// Works the input out and writes the tab's answer. Annuity and repayment without a value show
// "Needs a term", and perpetuity without one shows "No finite value" because its growth is not
// below the discount rate.
Answer answerOf(const loans::CalculatorInput& in) {
    const loans::CalculatorAnswer a = loans::workOut(in);
    const std::string rate = plain(in.rate);
    const std::string years = plain(in.years);
    switch (in.tab) {
    case CalculatorTab::FutureValue:
        return {cents(*a.value), dollars(in.amount) + " compounding at " + rate + "% for " + years + " years.", nullptr};
    case CalculatorTab::PresentValue:
        return {cents(*a.value), "What " + dollars(in.amount) + " in " + years + " years is worth today at " + rate + "%.",
                nullptr};
    case CalculatorTab::Annuity:
        if (!a.value)
            return {std::string(kNeedsTerm),
                    "A stream of payments needs a number of them. Set the years to at least one period.", nullptr};
        return {cents(*a.value), plain(a.periods) + " payments of $" + plain(in.payment) + " at " + rate + "%.",
                Array{run("Grows to "), run(cents(*a.second), true), run(" by the end if invested instead.")}};
    case CalculatorTab::Perpetuity:
        if (!a.value)
            return {"No finite value",
                    "Growth of " + plain(in.growth) + "% is not below the " + rate +
                        "% discount rate, so this has no finite value.",
                    nullptr};
        // The growth clause is added only for non-zero growth.
        return {cents(*a.value),
                "$" + plain(a.yearlyPayment) + " a year forever, discounted at " + rate + "%" +
                    (in.growth != 0 ? ", growing " + plain(in.growth) + "%" : std::string()) + ".",
                nullptr};
    case CalculatorTab::Repayment:
        if (!a.value)
            return {std::string(kNeedsTerm),
                    "A loan has to run for some time before it has a repayment. Set the years to at least one period.",
                    nullptr};
        return {cents(*a.value), "Borrowing " + dollars(in.amount) + " at " + rate + "% over " + years + " years.",
                Array{run("Total interest over the life of it: "), run(dollars(*a.second), true), run(".")}};
    }
    // Reached only for a tab outside the listed ones, giving a null value, an empty note and no
    // second sentence.
    return {};
}

}  // namespace

// Starts from the input's defaults and replaces each one only when the argument is present;
// compounding is taken only when it is a string.
loans::CalculatorInput calculatorInputOf(const json::Value& args) {
    loans::CalculatorInput in;
    in.tab = loans::calculatorTabOf(args["tab"].asString());
    in.amount = numberOr(args["amount"], in.amount);
    in.rate = numberOr(args["rate"], in.rate);
    in.years = numberOr(args["years"], in.years);
    if (args["compounding"].isString()) in.compounding = std::string(args["compounding"].asString());
    in.payment = numberOr(args["payment"], in.payment);
    in.growth = numberOr(args["growth"], in.growth);
    return in;
}

// The current tab id stays empty when no entry in kTabs matches the input's tab.
json::Value calculatorJson(const loans::CalculatorInput& in) {
    Array tabs;
    std::string_view current;
    for (const TabText& t : kTabs) {
        tabs.push_back(Object{{"value", std::string(t.id)}, {"label", std::string(t.label)}});
        if (t.tab == in.tab) current = t.id;
    }
    // A default-built input supplies the defaults the form shows, written as typed numbers.
    const loans::CalculatorInput defaults;
    Answer answer = answerOf(in);
    return Object{
        {"title", "Work it out"},
        {"tabs", std::move(tabs)},
        {"tab", std::string(current)},
        {"fields", fieldsOf(in.tab)},
        {"frequencies", frequencyChoices()},
        {"defaults", Object{{"amount", plain(defaults.amount)},
                            {"rate", plain(defaults.rate)},
                            {"years", plain(defaults.years)},
                            {"compounding", defaults.compounding},
                            {"payment", plain(defaults.payment)},
                            {"growth", plain(defaults.growth)}}},
        {"value", std::move(answer.value)},
        {"note", std::move(answer.note)},
        {"second", std::move(answer.second)},
    };
}

}  // namespace oxbel::views
