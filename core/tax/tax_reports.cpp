/*
 * Turns a prepared TaxYear into one of seven reports, each held as screen lines plus CSV rows.
 * buildReport wraps the ledger, year and date format in a Context. It looks up the title and file
 * names by id, then calls that id's builder, which sets the CSV header and appends lines and rows.
 * The tables cards, kFiles and kBuilders share the same seven ids. Sums stay in integer cents
 * through addCents and become dollars only when shown or written to a cell.
 */
#include "core/tax/tax_reports.hpp"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "core/dates/date_format.hpp"
#include "core/invest/holding.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/money/number_format.hpp"
#include "core/money/rounding.hpp"
#include "core/periods/periods.hpp"

namespace oxbel::tax {

namespace {

using Kind = ReportLine::Kind;
using ledger::TxPtr;

constexpr std::string_view kTaxOffice = "https://www.ato.gov.au";
constexpr std::string_view kBasPage =
    "https://www.ato.gov.au/businesses-and-organisations/preparing-lodging-and-paying/business-activity-statements-bas";
// Both are cents: the $75,000 GST threshold quoted in the contractor note, and the $300 line
// between capital and non-capital purchases in the BAS report.
constexpr std::int64_t kGstThresholdCents = 7'500'000;
constexpr std::int64_t kCapitalPurchaseCents = 30'000;

// The array is a function-local static because the BAS description is concatenated at run time and
// cannot be a constant. It is built once, on the first call.
const std::array<ReportCard, 7>& cards() {
    static const std::string kBasDescription =
        "G1, G10, G11 fields and net GST payable. Lodge quarterly at " + std::string(kBasPage) + ".";
    static const std::array<ReportCard, 7> kCards{{
        {"individual", "🧾", "Individual tax summary",
         "Personal + contractor income, deductions, estimated ATO tax. Reference for myTax lodgement."},
        {"contractor", "💼", "Contractor / ABN summary",
         "ABN income, deductible contractor expenses, net income and GST threshold status."},
        {"bas", "🏛️", "BAS estimate (GST)", kBasDescription},
        {"breakdown", "🗂️", "Breakdown by account & profile",
         "Every transaction grouped by account, then by profile, so the same bank account carrying different "
         "businesses reads separately."},
        {"cgt", "📈", "Capital gains & trading",
         "Realized gains from disposals, FIFO-matched, with the 50% discount and CFD income treated separately."},
        {"dividends", "💰", "Dividends & franking credits",
         "Franked and unfranked dividends, franking credits, and grossed-up assessable income."},
        {"deductibles", "✅", "All deductibles", "Every tax-deductible transaction grouped by profile for your accountant."},
    }};
    return kCards;
}

struct FileNames {
    std::string_view id;
    std::string_view csvStem;
    std::string_view csvLabel;
    std::string_view pageSuffix;
};
// For each id: the CSV file stem, the label for the CSV button, and the text appended to the
// financial-year label to make the page title.
constexpr std::array<FileNames, 7> kFiles{{
    {"individual", "individual", "Individual tax summary", " Individual Tax"},
    {"contractor", "contractor", "Contractor / ABN summary", " Contractor / ABN"},
    {"bas", "bas", "BAS statement", " BAS Estimate (GST)"},
    {"breakdown", "breakdown", "Account/profile breakdown", " Breakdown by account & profile"},
    {"cgt", "capital-gains", "Capital gains", " Capital gains"},
    {"dividends", "dividends", "Dividends", " Dividends & franking"},
    {"deductibles", "deductibles", "Deductibles list", " All Deductibles"},
}};

double dollars(std::int64_t cents) { return money::centsToDollars(cents); }
std::string shown(double amount) { return money::formatSignedMoney(amount); }
std::string shown(std::int64_t cents) { return shown(dollars(cents)); }
// Outflows are held as positive amounts; this writes a leading minus sign before the dollar
// magnitude.
std::string shownOut(std::int64_t cents) { return "−$" + money::formatMoney(dollars(cents)); }
// CSV cells hold a fixed two-decimal number with no currency sign.
std::string cell(double amount) { return money::toFixed(amount, 2); }
std::string cell(std::int64_t cents) { return cell(dollars(cents)); }
// Sums over transactions are done on these integer cents rather than on the dollar doubles.
std::int64_t centsOf(const TxPtr& tx) { return money::toCents(tx->amount); }

std::int64_t sumCents(const std::vector<TxPtr>& rows) {
    std::int64_t total = 0;
    for (const TxPtr& tx : rows) total = money::addCents(total, centsOf(tx));
    return total;
}

// Keeps the original order. keep receives the transaction rather than the pointer, so ledger
// predicates can be passed directly.
template <typename Keep>
std::vector<TxPtr> rowsWhere(const std::vector<TxPtr>& rows, Keep keep) {
    std::vector<TxPtr> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept), [&](const TxPtr& tx) { return keep(*tx); });
    return kept;
}

// Used only in screen labels; CSV rows write the raw description, even when it is empty.
std::string_view descriptionOf(const ledger::Transaction& tx) {
    return tx.description.empty() ? std::string_view("(no description)") : tx.description;
}

// Arguments follow ReportLine's member order: kind, label, detail, tag, tag tone, amount, amount
// tone. Omitted parts stay empty.
ReportLine line(Kind kind, std::string label, std::string detail = {}, std::string tag = {}, std::string tagTone = {},
                std::string amount = {}, std::string amountTone = {}) {
    return {kind, std::move(label), std::move(detail), std::move(tag), std::move(tagTone), std::move(amount),
            std::move(amountTone)};
}
ReportLine heading(std::string text) { return line(Kind::Heading, std::move(text)); }
ReportLine note(std::string text) { return line(Kind::Note, std::move(text)); }
ReportLine field(std::string label, std::string description, std::string amount) {
    return line(Kind::Field, std::move(label), std::move(description), "", "", std::move(amount));
}
ReportLine total(std::string label, std::string amount) {
    return line(Kind::Total, std::move(label), "", "", "", std::move(amount));
}

// What every report reads from the ledger besides the year: account names and the date format.
class Context {
public:
    // Holds references to the ledger and the year, so a Context must not outlive them; buildReport
    // keeps it for one call.
    Context(const ledger::LedgerData& ledger, const TaxYear& year, std::string_view dateFormat)
        : year(year), ledger_(ledger), dateFormat_(dateFormat) {}

    // Uses account, falling back to fromAccount when account is empty. Caches the display name per
    // reference, so each account is resolved once per report. The returned reference stays valid
    // because map elements do not move on rehash.
    const std::string& account(const ledger::Transaction& tx) {
        const std::string_view ref = tx.account.empty() ? tx.fromAccount : tx.account;
        auto found = names_.find(ref);
        if (found != names_.end()) return found->second;
        return names_.emplace(ref, ledger::displayName(ledger::items(ledger_.accounts), ref)).first->second;
    }
    // Uncached lookup for references that do not come from a transaction, such as a holding's
    // account.
    std::string accountNamed(std::string_view ref) const { return ledger::displayName(ledger::items(ledger_.accounts), ref); }
    std::string date(std::string_view text) const { return dates::formatDate(text, dateFormat_); }
    std::string rowLabel(const ledger::Transaction& tx) const {
        return dates::formatDate(tx.date, dateFormat_) + " · " + std::string(descriptionOf(tx));
    }
    // " · account · category · notes", the parts that are present.
    std::string rowDetail(const ledger::Transaction& tx, bool withAccount) {
        std::string detail;
        for (std::string_view part : {withAccount ? std::string_view(account(tx)) : std::string_view(), tx.category, tx.notes})
            if (!part.empty()) detail.append(" · ").append(part);
        return detail;
    }
    ReportLine row(const ledger::Transaction& tx, bool withAccount = true) {
        return line(Kind::Row, rowLabel(tx), rowDetail(tx, withAccount), "", "", shown(tx.amount));
    }
    std::string fyLabel() const { return periods::financialYearLabel(year.filters.financialYear); }

    // Public so that builders read the year through the context.
    const TaxYear& year;

private:
    const ledger::LedgerData& ledger_;
    std::string dateFormat_;
    std::unordered_map<std::string_view, std::string> names_;
};

void appendRows(Report& report, Context& c, const std::vector<TxPtr>& rows) {
    for (const TxPtr& tx : rows) report.lines.push_back(c.row(*tx));
}

// ---- individual ----

std::string_view itemOf(const IncomeGroup& g) { return g.taxType == "business" ? "Item 2" : "Item 1"; }

void individual(Report& r, Context& c) {
    const TaxYear& y = c.year;
    const TaxEstimate& e = y.estimate;
    // Eight columns; subtotal and total rows pad the unused ones with empty strings, so every row
    // keeps that width.
    r.csv = {{"Section", "Date", "Description", "Account", "Profile", "Category", "Notes", "Amount ($)"}};
    r.lines.push_back(heading("Income: myTax Item 1 / Item 2"));
    r.lines.push_back(field("Item 1", "Salary & wages", shown(y.salaryCents)));
    r.lines.push_back(field("Item 2", "Allowances, earnings, tips, director's fees (ABN / business)", shown(y.businessCents)));
    // For each income group: a summary row on screen and its transactions. In the CSV, its rows
    // sit under a section naming the profile and item, followed by a subtotal row.
    for (const IncomeGroup& g : y.incomeGroups) {
        const bool business = g.taxType == "business";
        r.lines.push_back(line(Kind::Row, g.profile + " · " + (business ? "Item 2 · business/ABN" : "Item 1 · salary"), "", "",
                           "", shown(g.cents)));
        appendRows(r, c, g.rows);
        const std::string section = "Income: " + g.profile + " (" + std::string(itemOf(g)) + ")";
        for (const TxPtr& tx : g.rows)
            r.csv.push_back({section, tx->date, tx->description, c.account(*tx), g.profile, tx->category, tx->notes,
                             cell(tx->amount)});
        r.csv.push_back({"Subtotal: " + g.profile, "", "", "", "", "", "", cell(g.cents)});
    }
    if (y.incomeGroups.empty()) r.lines.push_back(note("No income recorded in this period."));
    r.lines.push_back(total("Total income", shown(y.incomeCents)));
    r.csv.push_back({"Total income", "", "", "", "", "", "", cell(y.incomeCents)});
    r.lines.push_back(note("Each profile is classified as salary or business income. Set this per profile in Settings → "
                           "Profiles. Every profile counts toward total income regardless of classification."));

    r.lines.push_back(heading("Deductions: myTax Items D1 to D15"));
    // Deductions are taken from the whole working set, not per group. The total shown is the
    // precomputed deductionCents, not a sum of these rows.
    const std::vector<TxPtr> deductible = rowsWhere(y.working, ledger::isDeductibleExpense);
    appendRows(r, c, deductible);
    if (deductible.empty()) r.lines.push_back(note("No deductible transactions"));
    r.lines.push_back(total("Total deductions", shownOut(y.deductionCents)));
    for (const TxPtr& tx : deductible)
        r.csv.push_back({"Deduction", tx->date, tx->description, c.account(*tx), std::string(ledger::profileOf(*tx)),
                         tx->category, tx->notes, cell(tx->amount)});
    r.csv.push_back({"Total deductions", "", "", "", "", "", "", cell(y.deductionCents)});

    // Example: scale year 2024 reads "2024-25".
    const std::string rates = scaleYearText(e.scaleYear);
    r.lines.push_back(heading("Estimated tax: ATO " + rates + " rates"));
    r.lines.push_back(field("Taxable", "Taxable income (income − deductions)", shown(e.taxable)));
    r.lines.push_back(field("Tax", "Income tax on taxable income", shown(e.tax)));
    r.lines.push_back(field("Medicare", "Medicare levy (2%)", shown(e.medicare)));
    // Adds only income tax and the levy; the surcharge is not part of this total or of the CSV's
    // estimated-tax row.
    r.lines.push_back(total("Total estimated tax", shown(e.tax + e.medicare)));
    r.lines.push_back(note("Estimate only, on " + rates +
                           " ATO brackets. Does not include HELP/HECS repayment, other offsets, or tax already withheld. "
                           "Use these numbers as a reference when lodging in myTax at " + std::string(kTaxOffice) +
                           ". Consult an accountant for accurate lodgement."));
    r.csv.push_back({"Taxable income", "", "", "", "", "", "", cell(e.taxable)});
    r.csv.push_back({"Estimated tax", "", "", "", "", "", "", cell(e.tax + e.medicare)});
}

// ---- contractor and BAS: the business rows ----

void contractor(Report& r, Context& c) {
    // Both lists draw only on the business rows. A row can fall into one list, the other or
    // neither, depending on the ledger predicates.
    const std::vector<TxPtr> income = rowsWhere(c.year.business, ledger::isEarnedIncome);
    const std::vector<TxPtr> deductible = rowsWhere(c.year.business, ledger::isDeductibleExpense);
    const std::int64_t in = sumCents(income);
    const std::int64_t out = sumCents(deductible);
    r.csv = {{"Date", "Description", "Type", "Amount ($)"}};
    r.lines.push_back(heading("ABN income"));
    appendRows(r, c, income);
    if (income.empty()) r.lines.push_back(note("No contractor income. Tag income transactions as Contractor."));
    r.lines.push_back(total("Total ABN income", shown(in)));
    r.lines.push_back(heading("Deductible expenses"));
    appendRows(r, c, deductible);
    if (deductible.empty())
        r.lines.push_back(note("None marked deductible. Tick \"tax deductible\" on relevant transactions."));
    r.lines.push_back(total("Total deductions", shownOut(out)));
    r.lines.push_back(heading("Net contractor income"));
    r.lines.push_back(total("Net (ABN income − deductions)", shown(in - out)));
    // Example: $60,000 of ABN income reads as $15,000 below the threshold. $75,000 or more says
    // GST registration is required.
    std::string threshold = "GST threshold: $75,000/year. Your ABN income this FY: $" + money::formatMoney(dollars(in));
    threshold += in >= kGstThresholdCents ? std::string(". You are above the threshold and must be GST registered.")
                                          : ", $" + money::formatMoney(dollars(kGstThresholdCents - in)) +
                                                " below the $75k threshold.";
    r.lines.push_back(note(threshold + " See BAS report for G1/G10/G11."));
    for (const TxPtr& tx : income) r.csv.push_back({tx->date, tx->description, "Income", cell(tx->amount)});
    for (const TxPtr& tx : deductible) r.csv.push_back({tx->date, tx->description, "Deduction", cell(tx->amount)});
}

void bas(Report& r, Context& c) {
    std::int64_t g1 = 0, g10 = 0, g11 = 0;
    // Earned income goes to G1. Otherwise a deductible row goes to G10 when its own amount is at
    // least $300, and to G11 when it is below. Rows that are neither are skipped.
    for (const TxPtr& tx : c.year.business) {
        if (ledger::isEarnedIncome(*tx)) g1 = money::addCents(g1, centsOf(tx));
        else if (ledger::isDeductibleExpense(*tx)) {
            std::int64_t& purchases = centsOf(tx) >= kCapitalPurchaseCents ? g10 : g11;
            purchases = money::addCents(purchases, centsOf(tx));
        }
    }
    // GST is one eleventh of a GST-inclusive amount: a G1 of $11,000 gives $1,000 on sales.
    // Credits are one eleventh of G10 plus G11.
    const double onSales = dollars(g1) / 11;
    const double credits = dollars(g10 + g11) / 11;
    const double net = onSales - credits;
    // A net of exactly zero counts as payable.
    const bool payable = net >= 0;
    r.lines.push_back(heading("BAS fields: lodge at " + std::string(kBasPage)));
    r.lines.push_back(field("G1", "Total sales (GST-inclusive)", shown(g1)));
    r.lines.push_back(field("G10", "Capital purchases ≥$300 (deductible, Contractor/Business)", shown(g10)));
    r.lines.push_back(field("G11", "Non-capital purchases (deductible, under $300)", shown(g11)));
    r.lines.push_back(heading("GST calculation"));
    r.lines.push_back(field("1A", "GST on sales (G1 ÷ 11)", shown(onSales)));
    r.lines.push_back(field("1B", "GST credits on purchases", shown(credits)));
    // The amount is shown without a sign; the tag and its tone say the direction, red for payable
    // and green for refund.
    r.lines.push_back(line(Kind::Total, "Net GST ", "", payable ? "payable to ATO" : "refund from ATO", payable ? "red" : "green",
                       shown(std::abs(net))));
    r.lines.push_back(note("Assumes all income is GST-inclusive at 10%. BAS is lodged quarterly via " +
                           std::string(kBasPage) + " or through a tax agent. Verify all figures before lodging."));
    r.csv = {{"Field", "Description", "Amount ($)"},
             {"G1", "Total sales (GST-inclusive)", cell(g1)},
             {"G10", "Capital purchases ≥$300", cell(g10)},
             {"G11", "Non-capital purchases", cell(g11)},
             {"1A", "GST on sales", cell(onSales)},
             {"1B", "GST credits", cell(credits)},
             {"Net GST", payable ? "Payable" : "Refund", cell(std::abs(net))}};
}

// ---- breakdown ----

struct ProfileRows {
    std::string profile;
    std::int64_t in = 0, out = 0;
    std::vector<TxPtr> rows;
};
struct AccountRows {
    std::string account;
    std::int64_t in = 0, out = 0;
    std::vector<ProfileRows> profiles;
};

// Groups the working rows by account display name, then by profile. Both levels keep
// first-appearance order through linear searches. Every row is listed, but the in and out totals
// count only rows the counted-money predicates accept.
std::vector<AccountRows> byAccountAndProfile(Context& c) {
    std::vector<AccountRows> accounts;
    for (const TxPtr& tx : c.year.working) {
        const std::string& name = c.account(*tx);
        // Copied out of the name cache so an empty name can be replaced by the placeholder.
        const std::string account = name.empty() ? "(no account)" : name;
        auto a = std::find_if(accounts.begin(), accounts.end(), [&](const AccountRows& x) { return x.account == account; });
        if (a == accounts.end()) a = accounts.insert(accounts.end(), AccountRows{account, 0, 0, {}});
        const std::string_view profile = ledger::profileOf(*tx);
        auto p = std::find_if(a->profiles.begin(), a->profiles.end(), [&](const ProfileRows& x) { return x.profile == profile; });
        if (p == a->profiles.end()) p = a->profiles.insert(a->profiles.end(), ProfileRows{std::string(profile), 0, 0, {}});
        const std::int64_t cents = centsOf(tx);
        if (ledger::isCountedMoneyIn(*tx)) p->in = money::addCents(p->in, cents), a->in = money::addCents(a->in, cents);
        if (ledger::isCountedMoneyOut(*tx)) p->out = money::addCents(p->out, cents), a->out = money::addCents(a->out, cents);
        p->rows.push_back(tx);
    }
    // Sorts descending by money in. The stable sort keeps first-appearance order among ties, and
    // each account's profiles are sorted the same way.
    const auto byIn = [](const auto& x, const auto& y) { return x.in > y.in; };
    std::stable_sort(accounts.begin(), accounts.end(), byIn);
    for (AccountRows& a : accounts) std::stable_sort(a.profiles.begin(), a.profiles.end(), byIn);
    return accounts;
}

void breakdown(Report& r, Context& c) {
    r.csv = {{"Account", "Profile", "Date", "Description", "Category", "Notes", "Type", "Deductible", "Amount ($)"}};
    std::int64_t in = 0, out = 0;
    // Each account gets a heading, then a line per profile with its in and out, then that
    // profile's transactions, then the account's net. The report totals add up the accounts'
    // counted in and out.
    for (const AccountRows& a : byAccountAndProfile(c)) {
        r.lines.push_back(heading(a.account));
        for (const ProfileRows& p : a.profiles) {
            r.lines.push_back(line(Kind::Row, p.profile, " · in " + shown(p.in) + " · out " + shown(p.out)));
            for (const TxPtr& tx : p.rows) {
                const bool moneyIn = ledger::isMoneyIn(*tx);
                const bool deductible = ledger::isDeductibleExpense(*tx);
                // Money-in rows keep their amount, shown in green and prefixed with "+". Other
                // rows are negated. The CSV gets the same signed value without the "+".
                r.lines.push_back(line(Kind::Row, c.rowLabel(*tx), c.rowDetail(*tx, false), deductible ? " · deductible" : "",
                                   deductible ? "green" : "", shown(moneyIn ? tx->amount : -tx->amount),
                                   moneyIn ? "green" : ""));
                if (moneyIn) r.lines.back().amount = "+" + r.lines.back().amount;
                r.csv.push_back({a.account, p.profile, tx->date, tx->description, tx->category, tx->notes,
                                 std::string(ledger::effectiveType(*tx)), deductible ? "Yes" : "No",
                                 cell(moneyIn ? tx->amount : -tx->amount)});
            }
        }
        r.lines.push_back(total(a.account + " net", shown(a.in - a.out)));
        in = money::addCents(in, a.in);
        out = money::addCents(out, a.out);
    }
    if (c.year.working.empty()) r.lines.push_back(note("No income or expenses in this period."));
    r.lines.push_back(total("Money in", shown(in)));
    r.lines.push_back(total("Money out", shownOut(out)));
    r.lines.push_back(total("Net", shown(in - out)));
}

// ---- holdings ----

std::string signedShown(double amount) { return money::formatSignedMoney(amount, true); }
std::string gainTone(double amount) { return amount < 0 ? "red" : "green"; }

// "2024-09-01 — BHP · 150 units", tagged when discounted or when a parcel had no date.
void disposalRows(Report& r, Context& c, const std::vector<invest::DisposalEvent>& events, bool cgt) {
    // A parcel counts as undated when any matched acquisition has an empty date.
    for (const invest::DisposalEvent& e : events) {
        const invest::Disposal& d = e.disposal;
        const bool undated = std::any_of(d.matched.begin(), d.matched.end(), [](const invest::Match& m) { return m.acquired.empty(); });
        // For capital rows with a discountable gain, the discount tag takes precedence over the
        // missing-date tag. Trading rows never get the discount tag.
        std::string tag = cgt && d.discountableGain > 0 ? " · discount eligible" : undated ? " · acquisition date missing" : "";
        r.lines.push_back(line(Kind::Row, c.date(d.date) + " — " + e.ticker, " · " + money::formatNumber(d.units, 0, 6) + " units",
                               tag, d.discountableGain > 0 && cgt ? "green" : "amber", signedShown(d.gain), gainTone(d.gain)));
        // Trading rows write 0 in the discount column whatever their discountableGain.
        r.csv.push_back({cgt ? "CGT" : "Income", d.date, e.ticker, c.accountNamed(e.account), invest::plainNumber(d.units),
                         cell(d.proceeds), cell(d.costBase), cell(d.gain), cell(cgt ? d.discountableGain : 0.0)});
    }
}

// When both lists are empty, the report is a single note and the CSV keeps only its header. The
// trading section appears only when it has events.
void capitalGains(Report& r, Context& c) {
    r.csv = {{"Type", "Date", "Ticker", "Account", "Units", "Proceeds ($)", "Cost base ($)", "Gain/Loss ($)",
              "Discount eligible ($)"}};
    const invest::CapitalGains& g = c.year.capitalGains;
    const invest::TradingIncome& t = c.year.trading;
    if (g.events.empty() && t.events.empty()) {
        r.lines.push_back(note("No disposals recorded this FY. Use the Sell button on a holding in Investments."));
        return;
    }
    r.lines.push_back(heading("Capital gains (shares / ETFs)"));
    disposalRows(r, c, g.events, true);
    r.lines.push_back(line(Kind::Row, "Total gains", "", "", "", shown(g.totalGains)));
    // Losses and the discount are held as positive amounts and printed after a minus sign.
    r.lines.push_back(line(Kind::Row, "Total losses", "", "", "", "-$" + money::formatMoney(g.totalLosses)));
    r.lines.push_back(line(Kind::Row, "50% CGT discount applied", "", "", "", "-$" + money::formatMoney(g.discountApplied)));
    r.lines.push_back(total("Net capital gain", shown(g.netCapitalGain)));
    // The carried-forward line appears only when some loss is left over.
    if (g.carriedLoss > 0)
        r.lines.push_back(line(Kind::Row, "Capital loss carried forward", "", "", "", shown(g.carriedLoss), "amber"));
    if (!t.events.empty()) {
        r.lines.push_back(heading("Trading profits (CFD, ordinary income)"));
        disposalRows(r, c, t.events, false);
        r.lines.push_back(total("Net trading income", shown(t.net)));
    }
}

void dividends(Report& r, Context& c) {
    r.csv = {{"Date", "Ticker", "Account", "Franked ($)", "Unfranked ($)", "Franking credit ($)", "DRP"}};
    const invest::Dividends& d = c.year.dividends;
    if (d.events.empty()) {
        r.lines.push_back(note("No dividends recorded this FY. Use the Div button on a holding in Investments."));
        return;
    }
    r.lines.push_back(heading("Dividends received"));
    for (const invest::DividendEvent& e : d.events) {
        const invest::Dividend& v = e.dividend;
        // The row shows franked plus unfranked cash. The franking credit appears only in the CSV
        // column and the totals below.
        r.lines.push_back(line(Kind::Row, c.date(v.date) + " — " + e.ticker, v.drp ? " · DRP" : "", "", "",
                               shown(v.frankedAmount + v.unfrankedAmount)));
        r.csv.push_back({v.date, e.ticker, c.accountNamed(e.account), cell(v.frankedAmount), cell(v.unfrankedAmount),
                         cell(v.frankingCredit), v.drp ? "Yes" : "No"});
    }
    r.lines.push_back(line(Kind::Row, "Franked amount", "", "", "", shown(d.franked)));
    r.lines.push_back(line(Kind::Row, "Unfranked amount", "", "", "", shown(d.unfranked)));
    r.lines.push_back(line(Kind::Row, "Franking credits (tax offset)", "", "", "", shown(d.frankingCredits)));
    r.lines.push_back(total("Assessable (grossed-up) income", shown(d.grossedUp)));
    r.lines.push_back(note("Franking credits are assessable income AND a tax offset. The grossed-up figure goes in your return, "
                           "and the credit reduces tax payable. Credits auto-fill at the 30% company rate; override per your "
                           "dividend statement."));
}

// ---- deductibles ----

void deductibles(Report& r, Context& c) {
    r.csv = {{"Date", "Description", "Account", "Category", "Profile", "Amount ($)"}};
    const std::vector<TxPtr> rows = rowsWhere(c.year.working, ledger::isDeductibleExpense);
    // Pairs in first-appearance order, found by linear search.
    std::vector<std::pair<std::string_view, std::vector<TxPtr>>> groups;  // first appearance order
    for (const TxPtr& tx : rows) {
        const std::string_view profile = ledger::profileOf(*tx);
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == profile; });
        if (g == groups.end()) g = groups.insert(groups.end(), {profile, {}});
        g->second.push_back(tx);
    }
    r.lines.push_back(heading("Deductible expenses by profile"));
    for (const auto& [profile, list] : groups) {
        // Each group's line shows the cents sum of that profile's deductible rows.
        r.lines.push_back(line(Kind::Row, std::string(profile), "", "", "", shown(sumCents(list))));
        appendRows(r, c, list);
    }
    if (rows.empty())
        r.lines.push_back(note("No deductible transactions this FY. Tick \"tax deductible\" when adding transactions."));
    r.lines.push_back(total("Total deductible", shown(sumCents(rows))));
    r.lines.push_back(note("Common deductibles as a student contractor: work-related travel & transport, phone (work % "
                           "only), home office running costs, self-education directly related to current work income. "
                           "UNSW fees may qualify as self-education. Check with the ATO or an accountant."));
    for (const TxPtr& tx : rows)
        r.csv.push_back({tx->date, tx->description, c.account(*tx), tx->category, std::string(ledger::profileOf(*tx)),
                         cell(tx->amount)});
}

using Builder = void (*)(Report&, Context&);
// Maps each id to its builder, over the same seven ids as cards and kFiles.
constexpr std::array<std::pair<std::string_view, Builder>, 7> kBuilders{{
    {"individual", individual},
    {"contractor", contractor},
    {"bas", bas},
    {"breakdown", breakdown},
    {"cgt", capitalGains},
    {"dividends", dividends},
    {"deductibles", deductibles},
}};

// Matches on the id member for cards and file names, and on first for the builder pairs. The id
// must be in the table, because the found iterator is dereferenced as is.
template <typename Array>
const auto& entryOf(const Array& table, std::string_view id) {
    return *std::find_if(table.begin(), table.end(), [&](const auto& e) {
        if constexpr (requires { e.id; }) return e.id == id;
        else return e.first == id;
    });
}

}  // namespace

// A view over the static array, so it stays valid for the life of the program.
std::span<const ReportCard> reportCards() { return cards(); }

bool isReportId(std::string_view id) {
    return std::any_of(cards().begin(), cards().end(), [&](const ReportCard& card) { return card.id == id; });
}

// Example: 2024 gives "2024-25", 2009 gives "2009-10" with the zero padding, and 2099 gives
// "2099-00".
std::string scaleYearText(int startYear) {
    const int next = (startYear + 1) % 100;
    return std::to_string(startYear) + "-" + (next < 10 ? "0" : "") + std::to_string(next);
}

// The page title is the FY label plus the id's suffix. The CSV name is "oxbel-", the stem, a
// hyphen, the FY label without spaces, and ".csv". Lines and CSV start empty and the builder fills
// them.
Report buildReport(std::string_view id, const ledger::LedgerData& ledger, const TaxYear& year, std::string_view dateFormat) {
    Context context(ledger, year, dateFormat);
    const FileNames& files = entryOf(kFiles, id);
    std::string fy = context.fyLabel();
    std::string compactFy = fy;
    std::erase(compactFy, ' ');
    Report report{std::string(id), std::string(entryOf(cards(), id).title), fy + std::string(files.pageSuffix),
                  "oxbel-" + std::string(files.csvStem) + "-" + compactFy + ".csv", std::string(files.csvLabel), {}, {}};
    entryOf(kBuilders, id).second(report, context);
    return report;
}

}  // namespace oxbel::tax
