/*
 * Shapes the Tax screen and its reports into JSON. taxFilters reads the page's year, month and
 * profile text into filters, and a tax::TaxYear built from them goes to taxScreenJson. A locked
 * year yields only the gate of unassigned rows; an unlocked one yields the estimate card and the
 * report cards, with the other members null. estimateCard returns plain strings that cardJson only
 * wraps, and taxReportJson renders one report's lines.
 */
#include "core/views/tax_screen.hpp"

#include <algorithm>
#include <charconv>

#include "core/dates/date_format.hpp"
#include "core/dates/dates.hpp"
#include "core/legal/documents.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/periods/periods.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

// Lists every profile except the Unassigned placeholder, in profileList order. Both the profile
// filter and the screen's profile options use this list, so Unassigned can never be chosen as a
// filter.
std::vector<std::string> profileNames(const ledger::LedgerData& ledger) {
    std::vector<std::string> names;
    for (const ledger::Profile& p : ledger::profileList(ledger.settings))
        if (p.name != ledger::kUnassigned) names.push_back(p.name);
    return names;
}

std::string dollarsText(double amount) { return money::formatSignedMoney(amount); }
std::string plainDollars(double amount) { return money::formatMoney(amount); }

// Returns empty when the key does not parse as a year-month. Otherwise month 7 picks index 6 of
// the month names.
std::string_view monthName(std::string_view key) {
    const auto month = dates::yearMonthOf(key);
    return month ? dates::monthNames()[static_cast<std::size_t>(month->month - 1)] : std::string_view();
}

// "Jul '24"
std::string monthLabel(std::string_view key) {
    return std::string(monthName(key).substr(0, 3)) + " '" + std::string(key.substr(2, 2));
}

json::Value option(std::string value, std::string label) {
    return json::Object{{"value", json::Value(std::move(value))}, {"label", json::Value(std::move(label))}};
}

// Each unassigned row gets its amount signed by direction, "+$" for money in and "−$" otherwise.
// Its category comes already prefixed with " · " so the page can append it to the description; an
// empty category stays empty. The title and the apply label both follow the row count, so 3 rows
// give "Apply to all 3".
json::Value gateJson(const tax::TaxYear& year, std::string_view dateFormat) {
    json::Array rows;
    rows.reserve(year.unassigned.size());
    for (const ledger::TxPtr& tx : year.unassigned) {
        const bool moneyIn = ledger::isMoneyIn(*tx);
        rows.push_back(json::Object{
            {"id", json::Value(tx->id)},
            {"date", json::Value(dates::formatDate(tx->date, dateFormat))},
            {"description", json::Value(tx->description)},
            {"category", json::Value(tx->category.empty() ? std::string() : " · " + std::string(tx->category))},
            {"amount", json::Value((moneyIn ? "+$" : "−$") + plainDollars(tx->amount))},
            {"moneyIn", json::Value(moneyIn)},
        });
    }
    const std::size_t count = year.unassigned.size();
    return json::Object{
        {"title", json::Value(tax::gateTitle(count))},
        {"body", json::Value("Tax reports for " + periods::financialYearLabel(year.filters.financialYear) +
                             " are locked until these are assigned. A profile decides whether income is salary or "
                             "business, and whether an expense is a personal or business deduction, so any figure "
                             "produced now would be wrong in a way you couldn’t see.")},
        {"applyLabel", json::Value("Apply to all " + std::to_string(count))},
        {"rows", json::Value(std::move(rows))},
    };
}

// Picks one of three sentences. The first is for a surcharge already in the estimate. The second
// is for no surcharge in the estimate but a nonzero one when it is recomputed at the same taxable
// income with the cover flag false, and it quotes that amount. The third is for none either way.
std::string surchargeSentence(const tax::TaxYear& year) {
    const tax::TaxEstimate& e = year.estimate;
    if (e.surcharge > 0)
        return "The Medicare levy surcharge is included because your account says you have no private hospital cover.";
    const double without = tax::medicareSurcharge(e.taxable, year.filters.financialYear, false);
    if (without > 0)
        return "No Medicare levy surcharge is included. It assumes you hold private hospital cover. Without it you "
               "would owe $" + plainDollars(without) + " more.";
    return "No Medicare levy surcharge applies at this income, with or without private hospital cover. It starts "
           "above $105,000.";
}

// Tags name the filters in force: always the financial-year label, then the month's full name and
// the profile, each only when that filter is set.
json::Value reportCardsJson(const tax::TaxYear& year) {
    json::Array tags{json::Value(periods::financialYearLabel(year.filters.financialYear))};
    if (!year.filters.month.empty()) tags.push_back(json::Value(monthName(year.filters.month)));
    if (!year.filters.profile.empty()) tags.push_back(json::Value(year.filters.profile));
    json::Array cards;
    for (const tax::ReportCard& card : tax::reportCards())
        cards.push_back(json::Object{{"id", json::Value(card.id)},
                                     {"icon", json::Value(card.icon)},
                                     {"title", json::Value(card.title)},
                                     {"description", json::Value(card.description)}});
    return json::Object{{"tags", json::Value(std::move(tags))}, {"cards", json::Value(std::move(cards))}};
}

json::Value cardJson(const EstimateCard& card) {
    json::Array side;
    for (const auto& [label, value] : card.side)
        side.push_back(json::Object{{"label", json::Value(label)}, {"value", json::Value(value)}});
    return json::Object{{"total", json::Value(card.total)},
                        {"line", json::Value(card.line)},
                        {"side", json::Value(std::move(side))},
                        {"note", json::Value(card.note)}};
}

// The return after the switch covers a value outside the five named kinds and renders it as an
// ordinary row.
std::string_view kindName(tax::ReportLine::Kind kind) {
    using Kind = tax::ReportLine::Kind;
    switch (kind) {
        case Kind::Heading: return "heading";
        case Kind::Row: return "row";
        case Kind::Field: return "field";
        case Kind::Total: return "total";
        case Kind::Note: return "note";
    }
    return "row";
}

}  // namespace

tax::TaxFilters taxFilters(const ledger::LedgerData& ledger, std::string_view year, std::string_view month,
                           std::string_view profile, std::string_view today) {
    tax::TaxFilters filters;
    int fy = 0;
    // from_chars must consume the whole text and give a year from 1900 to 9999. Text such as "",
    // "2024x" or "24" fails that test and falls back to the financial year of today, or 0 when
    // today has none.
    const auto [end, error] = std::from_chars(year.data(), year.data() + year.size(), fy);
    const bool isYear = error == std::errc() && end == year.data() + year.size() && fy >= 1900 && fy <= 9999;
    filters.financialYear = isYear ? fy : periods::financialYearOf(today).value_or(0);
    // A month counts only when it is seven characters long and its first day lies in the chosen
    // financial year. So "2024-07" can stay, while "2024-7" reads as all months.
    if (month.size() == 7 && periods::isInFinancialYear(std::string(month) + "-01", filters.financialYear))
        filters.month = month;
    const std::vector<std::string> names = profileNames(ledger);
    // A profile outside profileNames, including Unassigned and "", leaves the profile filter
    // empty, which reads as all profiles.
    if (std::find(names.begin(), names.end(), profile) != names.end()) filters.profile = profile;
    return filters;
}

EstimateCard estimateCard(const tax::TaxYear& year) {
    const tax::TaxEstimate& e = year.estimate;
    const std::string fy = periods::financialYearLabel(year.filters.financialYear);
    EstimateCard card;
    card.total = dollarsText(e.total);
    // The line always names income tax and the Medicare levy. The surcharge, the offset and
    // franking credits are appended only when positive. The surcharge rate is shown to two places,
    // so 0.0125 reads "(1.25%)".
    card.line = fy + " · " + dollarsText(e.tax) + " income tax + $" + plainDollars(e.medicare) + " Medicare levy";
    if (e.surcharge > 0)
        card.line += " + $" + plainDollars(e.surcharge) + " surcharge (" + money::toFixed(e.surchargeRate * 100, 2) + "%)";
    if (e.lito > 0) card.line += " · $" + plainDollars(e.lito) + " offset applied";
    if (e.frankingCredits > 0) card.line += " · $" + plainDollars(e.frankingCredits) + " franking credits refunded";

    // Side rows keep a fixed order. Net capital gain and franking credits are skipped when zero,
    // and deductions always carry the minus sign before the formatted amount.
    card.side.emplace_back("Salary & business", dollarsText(e.ledgerIncome));
    if (e.capitalGain != 0) card.side.emplace_back("Net capital gain", dollarsText(e.capitalGain));
    if (e.frankingCredits != 0) card.side.emplace_back("Franking credits", dollarsText(e.frankingCredits));
    card.side.emplace_back("Deductions", "−$" + plainDollars(e.deductions));
    card.side.emplace_back("Taxable", dollarsText(e.taxable));
    // A marginal rate of 0.3 renders as "30%", with no decimals.
    card.side.emplace_back("Marginal rate", money::toFixed(e.marginalRate * 100, 0) + "%");

    // The first part of the note depends on whether rates are recorded for this year; when they
    // are not, it names the fallback scale year. The surcharge sentence always follows. A
    // levy-threshold sentence is added only when the thresholds used are not this year's.
    card.note = e.scaleKnown
                    ? "An estimate on this year’s resident rates, including your capital gains, franking credits and "
                      "any CFD profit. It does not know about PAYG already withheld, HELP, super contributions, or "
                      "anything you have not entered, so treat it as the shape of the bill, not the bill."
                    : "No rates are recorded for " + fy + ", so this uses the " + tax::scaleYearText(e.scaleYear) +
                          " scale. Treat the figure as indicative only.";
    card.note += " " + surchargeSentence(year);
    if (!e.levyThresholdsCurrent)
        card.note += " The ATO has not published " + fy + " Medicare levy thresholds yet, so the " +
                     tax::scaleYearText(e.levyThresholdYear) + " figures are used for the low-income reduction.";
    return card;
}

// Years, months and profiles become the select contents: year options carry the year as text,
// month options the key with its short label. The gate is filled when the year is locked;
// otherwise the card and reports are filled. The members not filled are null.
json::Value taxScreenJson(const ledger::LedgerData& ledger, const tax::TaxYear& year, std::string_view dateFormat) {
    json::Array years, months, profiles;
    for (int fy : year.years) years.push_back(option(std::to_string(fy), periods::financialYearLabel(fy)));
    for (const std::string& m : year.months) months.push_back(option(m, monthLabel(m)));
    for (std::string& name : profileNames(ledger)) profiles.push_back(json::Value(std::move(name)));
    const bool locked = year.locked();
    return json::Object{
        {"subtitle", json::Value(locked ? "Assign every transaction a profile to unlock this year’s reports"
                                        : "Tax summaries, capital gains, and financial year reports")},
        {"year", json::Value(std::to_string(year.filters.financialYear))},
        {"years", json::Value(std::move(years))},
        {"month", json::Value(year.filters.month)},
        {"months", json::Value(std::move(months))},
        {"profile", json::Value(year.filters.profile)},
        {"profiles", json::Value(std::move(profiles))},
        {"gate", locked ? gateJson(year, dateFormat) : json::Value()},
        {"card", locked ? json::Value() : cardJson(estimateCard(year))},
        {"reports", locked ? json::Value() : reportCardsJson(year)},
        {"disclaimer", json::Value(legal::kDisclaimer)},
    };
}

// Each line's kind goes out as a lowercase word; every other field is copied as is, in report
// order.
json::Value taxReportJson(const tax::Report& report) {
    json::Array lines;
    lines.reserve(report.lines.size());
    for (const tax::ReportLine& line : report.lines)
        lines.push_back(json::Object{{"kind", json::Value(kindName(line.kind))},
                                     {"label", json::Value(line.label)},
                                     {"detail", json::Value(line.detail)},
                                     {"tag", json::Value(line.tag)},
                                     {"tagTone", json::Value(line.tagTone)},
                                     {"amount", json::Value(line.amount)},
                                     {"amountTone", json::Value(line.amountTone)}});
    return json::Object{{"id", json::Value(report.id)}, {"lines", json::Value(std::move(lines))}};
}

}  // namespace oxbel::views
