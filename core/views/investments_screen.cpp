/*
 * Builds the investments screen's JSON from the ledger and today, and turns a trade-file import
 * result into its preview. investmentsScreenJson walks the investment deposit accounts; each
 * accountCard values its holdings through holdingRow and adds into a shared Valued total that
 * portfolioCard reads afterwards, so the account cards have to be built first. The savings card,
 * goals, commitments and savings rows each read the ledger on their own. Settings can replace the
 * portfolio and savings values and set the goal percents. tradePreviewJson only rewrites an import
 * result as sentences and capped lists.
 */
#include "core/views/investments_screen.hpp"

#include <algorithm>
#include <cmath>

#include "core/analysis/flow_summary.hpp"
#include "core/dates/date_format.hpp"
#include "core/dates/dates.hpp"
#include "core/invest/forms.hpp"
#include "core/invest/holding.hpp"
#include "core/invest/prices.hpp"
#include "core/invest/savings.hpp"
#include "core/ledger/account_kinds.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/money/number_format.hpp"
#include "core/money/rounding.hpp"
#include "core/text/url.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

using json::Object;
using json::Value;

std::string dollars(double v) { return "$" + money::formatMoney(v); }
// Only zero and positive values get a "+" prefix here; a negative value keeps whatever sign
// formatNumber writes.
std::string signedPercent(double v) { return (v >= 0 ? "+" : "") + money::formatNumber(v, 1, 1) + "%"; }
std::string tone(bool good) { return good ? "green" : "red"; }
// A missing or unreadable setting falls back to the given default.
double setting(const Value& settings, std::string_view key, double fallback) {
    return json::lenientNumber(settings[key]).value_or(fallback);
}

// Running totals across holdings; any records that at least one holding was added, so an account
// without holdings shows the no-value mark instead of a zero figure.
struct Valued {
    double value = 0;
    double cost = 0;
    bool any = false;
};

// Values one holding at its market price, or at its average cost when there is none, and adds both
// value and cost into sum. With 10 units, an average of 5 and a price of 6, the value is 60, the
// cost 50 and the gain "+20.0%". Without a price the row is toned "cost" and shows no gain.
Value holdingRow(const invest::Holding& h, Valued& sum) {
    const double units = invest::unitsHeld(h);
    const double avg = invest::averageCost(h);
    const std::optional<double> price = invest::marketPrice(h);
    const double value = price.value_or(avg) * units;
    sum.value += value;
    sum.cost += avg * units;
    sum.any = true;
    const double cost = avg * units;
    Object parcels;
    json::Array open;
    for (const invest::OpenParcel& p : invest::openParcels(h)) {
        // Parcels with nothing left are skipped; the negated test also skips a NaN count.
        if (!(p.left > 0)) continue;
        // A parcel without a date is labelled "date unknown" and flagged so the page can tell it
        // apart.
        open.push_back(Object{{"date", p.parcel->date.empty() ? "date unknown" : p.parcel->date},
                              {"unknown", p.parcel->date.empty()},
                              {"left", money::formatNumber(p.left, 0, 6)},
                              {"price", "$" + money::formatNumber(p.parcel->price, 4, 4)}});
    }
    // History lists the actions in reverse of their stored order, one line each.
    json::Array history;
    for (auto a = h.actions.rbegin(); a != h.actions.rend(); ++a) {
        // A missing date shows as a dash; dates here are always written day-month-year, whatever
        // format the user picked.
        const std::string_view date = (*a)["date"].asString();
        std::string line = (date.empty() ? std::string("—") : dates::formatDate(date, "dmy")) + " · " +
                           std::string((*a)["describe"].asString());
        // Notes are appended only when present, so lines without notes carry no trailing
        // separator.
        if (!(*a)["notes"].asString().empty()) line += " · " + std::string((*a)["notes"].asString());
        history.push_back(line);
    }
    // manualPrice is null when none is set; canSell is true only while units remain.
    return Object{{"id", h.id},
                  {"ticker", h.ticker},
                  {"name", h.name},
                  {"account", h.account},
                  {"taxTreatment", h.taxTreatment},
                  {"manualPrice", h.manualPrice ? Value(*h.manualPrice) : Value()},
                  {"units", money::formatNumber(units, 0, 6)},
                  {"canSell", units > 0},
                  {"buy", money::formatNumber(avg, 4, 4)},
                  {"current", money::formatNumber(price.value_or(avg), 4, 4)},
                  {"currentTone", price ? tone(*price >= avg) : "cost"},
                  {"value", dollars(value)},
                  {"gain", price && cost > 0 ? signedPercent((value - cost) / cost * 100) : std::string(money::kNoValue)},
                  {"gainTone", price ? tone(value >= cost) : ""},
                  {"sellLine", invest::sellLine(h)},
                  {"parcels", Value(std::move(open))},
                  {"history", Value(std::move(history))}};
}

// Builds one account's card from the holdings whose account matches its id and adds its totals
// into portfolio. Holdings whose account is not among the deposit accounts never enter the
// portfolio totals.
Value accountCard(const invest::AccountDeposit& d, const std::vector<invest::Holding>& holdings, Valued& portfolio) {
    json::Array rows;
    Valued sum;
    for (const invest::Holding& h : holdings)
        if (h.account == d.account->id) rows.push_back(holdingRow(h, sum));
    portfolio.value += sum.value;
    portfolio.cost += sum.cost;
    // The gain is measured against money deposited, or against holding cost when nothing was
    // deposited: no deposits, a cost of 1000 and a value of 1100 give a gain of 100 and "+10.0%".
    const double base = d.deposited > 0 ? d.deposited : sum.cost;
    const double gain = sum.value - base;
    return Object{{"id", d.account->id},
                  {"name", d.account->name},
                  {"color", d.account->color},
                  {"deposited", d.deposited > 0 ? dollars(d.deposited) : std::string(money::kNoValue)},
                  {"value", sum.any ? dollars(sum.value) : std::string(money::kNoValue)},
                  {"valueTone", sum.any ? tone(sum.value >= base) : ""},
                  {"gain", sum.any && base > 0
                               ? money::formatSignedMoney(gain, true) + " (" + signedPercent(gain / base * 100) + ")"
                               : std::string(money::kNoValue)},
                  {"gainTone", sum.any && base > 0 ? tone(gain >= 0) : ""},
                  {"holdings", Value(std::move(rows))}};
}

// Reads the totals the account cards filled in, so it must run after them.
Value portfolioCard(const invest::InvestmentDeposits& deposits, const Valued& sum, const Value& settings) {
    // A positive portfolioCurrentValue setting replaces the summed holding value.
    const double override = setting(settings, "portfolioCurrentValue", 0);
    const double value = override > 0 ? override : sum.value;
    // With no deposits the base is holding cost and the label reads "Cost"; with no deposits and
    // no cost it still reads "Deposited". No deposits, a cost of 800 and a value of 1000 give
    // "Cost" and "+25.0%".
    const bool cost = !(deposits.total > 0);
    const double base = cost ? sum.cost : deposits.total;
    return Object{{"baseLabel", cost && base > 0 ? "Cost" : "Deposited"},
                  {"base", dollars(base)},
                  {"baseLine", cost && base > 0 ? "What the holdings cost" : "Money moved into investments"},
                  {"value", value > 0 ? dollars(value) : std::string(money::kNoValue)},
                  {"valueTone", value > 0 ? tone(value >= deposits.total) : ""},
                  {"gain", base > 0 ? signedPercent((value - base) / base * 100) : std::string(money::kNoValue)},
                  {"override", override > 0 ? Value(override) : Value()}};
}

// Deposited is the absolute sum of every saved transaction; value is the sum of the savings
// records' balances unless a positive savingsCurrentValue replaces it.
Value savingsCard(const ledger::LedgerData& ledger, const Value& settings) {
    double deposited = 0, balances = 0;
    for (const ledger::TxPtr& tx : ledger::items(ledger.transactions))
        if (ledger::isSaved(*tx)) deposited += std::fabs(tx->amount);
    for (const ledger::RecordPtr& r : ledger::items(ledger.savingsAccounts)) balances += ledger::readNumber(r->data["balance"]);
    const double override = setting(settings, "savingsCurrentValue", 0);
    const double value = override > 0 ? override : balances;
    // When no yearly interest can be worked out, the card shows the no-value mark and asks for a
    // rate.
    const auto interest = invest::savingsInterestPerYear(ledger::items(ledger.savingsAccounts));
    return Object{{"deposited", dollars(deposited)},
                  {"value", value > 0 ? dollars(value) : std::string(money::kNoValue)},
                  {"interest", interest ? dollars(*interest) : std::string(money::kNoValue)},
                  {"interestLine", interest ? "At current balances and rates, paid monthly" : "Add a rate to an account"},
                  {"override", override > 0 ? Value(override) : Value()}};
}

// Goals rest on this month's earned income, taken from transactions whose date starts with the
// first seven characters of today, the year and month.
Value goals(const ledger::LedgerData& ledger, std::string_view today) {
    const std::string month(today.substr(0, 7));
    std::vector<ledger::TxPtr> rows;
    for (const ledger::TxPtr& tx : ledger::items(ledger.transactions))
        if (tx->date.starts_with(month)) rows.push_back(tx);
    const double income = analysis::flowSummary(rows).earnedIncome;
    // Both goal percents default to 25 when unset.
    const double invest = setting(ledger.settings, "investGoalPct", 25);
    const double save = setting(ledger.settings, "saveGoalPct", 25);
    // Each goal is income times its percent, rounded to whole dollars: an income of 4000 at 25%
    // gives a goal of 1000.
    const auto goal = [&](double pct) { return "$" + money::formatWholeMoney(money::mathRound(income * pct / 100)); };
    return Object{{"invest", invest},
                  {"save", save},
                  {"investGoal", goal(invest)},
                  {"saveGoal", goal(save)},
                  {"combined", json::numberToString(invest + save) + "% of income · capped at 50% combined"}};
}

// Writes when a commitment falls due. An overdue one with daysLeft of -3 reads "3 days late" and
// -1 reads "1 day late"; otherwise a missing deadline, zero days and 5 days read "no deadline",
// "due today" and "in 5 days".
std::string timing(const invest::Commitment& c) {
    if (c.overdue) {
        const long long late = -c.daysLeft.value_or(0);
        return std::to_string(late) + (late == 1 ? " day" : " days") + " late";
    }
    if (!c.daysLeft) return "no deadline";
    if (*c.daysLeft == 0) return "due today";
    return "in " + std::to_string(*c.daysLeft) + (*c.daysLeft == 1 ? " day" : " days");
}

// Null unless the from-account exists and has a non-empty link that parses as a URL; the button
// names the account's short code, or "bank" without one.
Value payLink(const ledger::Accounts& accounts, const std::string& from) {
    const ledger::AccountPtr account = ledger::findAccount(accounts, from);
    if (!account || account->payLink.empty() || !text::parseUrl(account->payLink)) return Value();
    const std::string code = account->shortCode.empty() ? "bank" : account->shortCode;
    return Object{{"url", account->payLink},
                  {"label", "Open " + code},
                  {"title", "Open " + account->name + " to make the transfer"}};
}

// Lists open commitments and those kept within the last 14 days. The total line is null when
// nothing is open.
Value commitments(const ledger::LedgerData& ledger, std::string_view today) {
    const auto& accounts = ledger::items(ledger.accounts);
    const auto& txs = ledger::items(ledger.transactions);
    const auto& records = ledger::items(ledger.pledges);
    const std::vector<invest::Commitment> open = invest::openCommitments(records, txs, today);
    json::Array openRows, keptRows;
    for (const invest::Commitment& c : open)
        openRows.push_back(Object{{"id", c.id}, {"amount", dollars(c.amount)}, {"goal", c.goal}, {"timing", timing(c)},
                                  {"late", c.overdue}, {"link", payLink(accounts, c.from)}});
    // The cut-off is today less 14 days in ISO form, so the string comparison below orders dates
    // correctly. An unreadable today is used as it stands, which keeps only commitments settled on
    // it or later.
    const std::string since = [&] {
        auto d = dates::readRealDate(today);
        return d ? dates::isoText(dates::fromDayNumber(dates::dayNumber(*d) - 14)) : std::string(today);
    }();
    for (const invest::Commitment& c : invest::matchCommitments(records, txs, today))
        if (c.done && c.settledOn >= since)
            keptRows.push_back(Object{{"id", c.id}, {"amount", dollars(c.amount)}, {"goal", c.goal},
                                      {"on", dates::formatDate(c.settledOn, "dmy")}});
    return Object{{"total", open.empty() ? Value() : Value(dollars(invest::promisedTotal(open)) + " promised")},
                  {"open", Value(std::move(openRows))},
                  {"kept", Value(std::move(keptRows))}};
}

// One row per savings record. Deposits are matched to an account by its name, not its id, so a
// saved transaction counts only where its toAccount equals the record's name.
Value savingsRows(const ledger::LedgerData& ledger) {
    json::Array rows;
    for (const ledger::RecordPtr& r : ledger::items(ledger.savingsAccounts)) {
        const Value& v = r->data;
        const std::string name(v["name"].asString());
        const double rate = ledger::readNumber(v["rate"]), balance = ledger::readNumber(v["balance"]);
        const double target = ledger::readNumber(v["target"]);
        double deposited = 0;
        for (const ledger::TxPtr& tx : ledger::items(ledger.transactions))
            if (ledger::isSaved(*tx) && tx->toAccount == name) deposited += std::fabs(tx->amount);
        Value goal;
        // A goal exists only for a positive target; the percent is rounded and capped at 100, so a
        // balance of 750 against 1000 gives 75 and 1500 gives 100 and complete.
        if (target > 0) {
            const double pct = std::min(100.0, money::mathRound(balance / target * 100));
            std::string text = json::numberToString(pct) + "% of " + dollars(target);
            if (!v["targetDate"].asString().empty()) text += " · by " + std::string(v["targetDate"].asString());
            goal = Object{{"percent", pct}, {"text", text}, {"complete", pct >= 100}};
        }
        // The rate text appears only for a positive rate; record carries the raw figures rather
        // than formatted ones.
        rows.push_back(Object{{"id", r->id},
                              {"name", name},
                              {"rate", rate > 0 ? json::numberToString(rate) + "% p.a." : std::string(money::kNoValue)},
                              {"goal", goal},
                              {"deposited", dollars(deposited)},
                              {"balance", dollars(balance)},
                              {"record", Object{{"name", name}, {"rate", rate}, {"balance", balance}, {"target", target},
                                                {"targetDate", std::string(v["targetDate"].asString())}}}});
    }
    return Value(std::move(rows));
}

}  // namespace

// Top level of the screen; fetching is passed through unchanged.
json::Value investmentsScreenJson(const ledger::LedgerData& ledger, std::string_view today, bool fetching) {
    const auto& accounts = ledger::items(ledger.accounts);
    const std::vector<invest::Holding> holdings = invest::readHoldings(ledger);
    const invest::InvestmentDeposits deposits = invest::investmentDeposits(accounts, ledger::items(ledger.transactions));
    Valued portfolio;
    json::Array cards, investing, ledgerAccounts;
    // Each deposit account yields a card and an entry in the investing list, and its card adds
    // into portfolio before portfolioCard reads it below.
    for (const invest::AccountDeposit& d : deposits.accounts) {
        cards.push_back(accountCard(d, holdings, portfolio));
        investing.push_back(Object{{"id", d.account->id}, {"name", ledger::displayName(accounts, d.account->id)}});
    }
    // "Other" is offered as an investing choice unless some account is already named "Other".
    const bool namedOther = std::any_of(accounts.begin(), accounts.end(), [](const auto& a) { return a->name == "Other"; });
    if (!namedOther) investing.push_back(Object{{"id", "Other"}, {"name", "Other"}});
    // Every ledger account is listed, with hasLink true only for a link that parses as a URL.
    for (const ledger::AccountPtr& a : accounts)
        ledgerAccounts.push_back(Object{{"id", a->id}, {"name", ledger::displayName(accounts, a->id)},
                                        {"hasLink", !a->payLink.empty() && text::parseUrl(a->payLink).has_value()}});
    return Object{
        {"title", "Investments & Savings"},
        {"subtitle", "Portfolio and savings overview"},
        {"portfolio", portfolioCard(deposits, portfolio, ledger.settings)},
        {"savings", savingsCard(ledger, ledger.settings)},
        {"goals", goals(ledger, today)},
        {"accounts", Value(std::move(cards))},
        {"noAccounts", deposits.accounts.empty()
                           ? Value("No investment accounts. Add accounts with type \"investment\" in Settings.")
                           : Value()},
        {"investingAccounts", Value(std::move(investing))},
        {"ledgerAccounts", Value(std::move(ledgerAccounts))},
        {"commitments", commitments(ledger, today)},
        {"savingsAccounts", savingsRows(ledger)},
        {"fetching", fetching},
        {"today", std::string(today)},
    };
}

// Rewrites an import result for the dialog; firstOf keeps the first shown entries of a list and
// closes with the rest's count, so 11 failures shown 8 at a time give 8 lines and "and 3 more.".
json::Value tradePreviewJson(const invest::TradeImport& r) {
    const auto firstOf = [](std::size_t count, std::size_t shown, auto line) {
        json::Array out;
        for (std::size_t i = 0; i < std::min(count, shown); ++i) out.push_back(line(i));
        if (count > shown) out.push_back("and " + std::to_string(count - shown) + " more.");
        return Value(std::move(out));
    };
    std::string created;
    // New tickers are joined with commas; with none the created sentence is null.
    for (const std::string& t : r.report.created) created += (created.empty() ? "" : ", ") + t;
    const std::size_t dups = r.report.duplicates.size();
    // Adding is offered only without an error and with at least one trade bought or sold.
    const bool canAdd = r.error.empty() && r.report.bought + r.report.sold > 0;
    return Object{
        {"error", r.error.empty() ? Value() : Value(r.error)},
        {"summary", r.summary},
        {"created", created.empty() ? Value()
                                    : Value("New holdings: " + created + ". Check the account and tax treatment on each afterwards.")},
        {"failed", firstOf(r.report.failed.size(), 8, [&](std::size_t i) {
             const invest::FailedTrade& f = r.report.failed[i];
             return Value("Line " + std::to_string(f.trade.line) + ": " + f.trade.ticker + " " + f.trade.side + " " +
                          invest::plainNumber(f.trade.units) + " · " + f.reason);
         })},
        {"skipped", firstOf(r.report.skipped.size(), 5, [&](std::size_t i) {
             return Value("Line " + std::to_string(r.report.skipped[i].line) + ": " + r.report.skipped[i].reason);
         })},
        {"duplicates", dups == 0 ? Value()
                                 : Value(std::to_string(dups) + " trade" + (dups == 1 ? " was" : "s were") +
                                         " already imported and" + (dups == 1 ? " is" : " are") +
                                         " left alone, so re-importing the same file is safe.")},
        {"canAdd", canAdd},
        {"addLabel", r.error.empty() && !canAdd ? "Nothing new to add" : "Add to my holdings"},
    };
}

}  // namespace oxbel::views
