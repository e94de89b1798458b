/*
 * Builds the quick view of one account or one profile. It picks that target's rows from all
 * transactions, offers financial years, narrows the rows to the chosen year, and fills figures
 * from analysis::flowSummary, along with a balance and the top spending categories. quickViewJson
 * maps the result to the page's JSON. Any kind other than "account" is treated as a profile.
 * Nothing is returned only when the account key matches no account.
 */
#include "core/views/quick_view.hpp"

#include <algorithm>
#include <set>

#include "core/views/dashboard_categories.hpp"
#include "core/views/dashboard_profiles.hpp"
#include "core/analysis/flow_summary.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/transactions.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/pairing/balances.hpp"
#include "core/periods/periods.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

// At most this many categories, in the order categoryBreakdown gives them.
constexpr std::size_t kTopSpending = 6;

std::string money2(double v) { return "$" + money::formatMoney(v); }

// The set's greater<> ordering lists years newest first and drops duplicates. The current year is
// included even when there are no rows for it, and rows whose date has no financial year are
// ignored.
std::vector<QuickYear> yearsOffered(const std::vector<ledger::TxPtr>& rows, int current) {
    std::set<int, std::greater<>> years{current};
    for (const ledger::TxPtr& tx : rows)
        if (auto fy = periods::financialYearOf(tx->date)) years.insert(*fy);
    std::vector<QuickYear> offered;
    for (int y : years) offered.push_back({y, periods::financialYearLabel(y)});
    return offered;
}

}  // namespace

std::optional<QuickView> quickView(const ledger::LedgerData& ledger, std::string_view kind,
                                   std::string_view key, std::optional<int> year,
                                   std::string_view today) {
    QuickView view;
    view.kind = kind == "account" ? "account" : "profile";
    ledger::AccountPtr account;
    if (view.kind == "account") {
        account = ledger::findAccount(*ledger.accounts, key);
        if (!account) return std::nullopt;
        view.name = account->name;
        view.color = account->color;
    } else {
        view.name = std::string(key);
        view.color = profileColor(key, ledger::profileList(ledger.settings));
    }

    std::vector<ledger::TxPtr> rows;
    for (const ledger::TxPtr& tx : *ledger.transactions)
        if (account ? ledger::touchesAccount(*tx, account->id) : profileOf(*tx) == key) rows.push_back(tx);

    // The current financial year falls back to 0 when today has none.
    int current = periods::financialYearOf(today).value_or(0);
    view.years = yearsOffered(rows, current);
    // A requested year is used only if it is among the offered years. Asking for a year with no
    // rows shows the current year instead.
    bool offered = year && std::any_of(view.years.begin(), view.years.end(),
                                       [&](const QuickYear& y) { return y.year == *year; });
    view.year = offered ? *year : current;

    std::vector<ledger::TxPtr> inYear;
    for (const ledger::TxPtr& tx : rows)
        if (periods::isInFinancialYear(tx->date, view.year)) inYear.push_back(tx);
    view.line = std::string(account ? "Account" : "Profile") + " · " + std::to_string(inYear.size()) + " transactions";

    analysis::FlowSummary f = analysis::flowSummary(inYear);
    view.figures = {
        {"In", money2(f.moneyIn), "green"},
        {"Earned income", money2(f.earnedIncome), "green"},
        {"Received", money2(f.received), "green"},
        {"Sent", money2(f.sent), "secondary"},
        {"Out", money2(f.moneyOut), "red"},
        {"Net", money::formatSignedMoney(f.netCashFlow), money::signedCents(f.netCashFlow) >= 0 ? "green" : "red"},
    };
    if (account) {
        view.balanceLabel = "Current balance";
        // An account's balance comes from all accounts and transactions, not just the chosen year.
        // A profile's "all time" balance is the net cash flow of all its rows in every year.
        view.balance = money::formatSignedMoney(pairing::currentBalances(*ledger.accounts, *ledger.transactions)[account->id]);
    } else {
        view.balanceLabel = "Balance (all time)";
        view.balance = money::formatSignedMoney(analysis::flowSummary(rows).netCashFlow);
    }
    // Spending is taken from the chosen year's rows only, pairing each category name with its
    // exact amount.
    CategoryBreakdown spending = categoryBreakdown(inYear);
    for (std::size_t i = 0; i < spending.categories.size() && i < kTopSpending; ++i)
        view.topSpending.emplace_back(spending.categories[i].name, spending.categories[i].exact);
    return view;
}

json::Value quickViewJson(const QuickView& q) {
    return json::Object{
        {"kind", q.kind},
        {"name", q.name},
        {"color", q.color},
        {"years", arrayOf(q.years, [](const QuickYear& y) {
             return json::Value(json::Object{{"year", y.year}, {"label", y.label}});
         })},
        {"year", q.year},
        {"line", q.line},
        {"figures", arrayOf(q.figures, [](const QuickFigure& f) {
             return json::Value(json::Object{{"label", f.label}, {"value", f.value}, {"tone", f.tone}});
         })},
        {"balanceLabel", q.balanceLabel},
        {"balance", q.balance},
        {"topSpending", arrayOf(q.topSpending, [](const std::pair<std::string, std::string>& t) {
             return json::Value(json::Object{{"category", t.first}, {"amount", t.second}});
         })},
    };
}

}  // namespace oxbel::views
