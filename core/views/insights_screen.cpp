/*
 * Builds the Insights screen and the daily insight carousel. insightsView checks today, builds a
 * Window for the chosen period key (label, phrase, date filter), detects recurring items, then
 * walks every transaction once to collect the window's rows, the picker's dates, running balances,
 * the daily pace and eating-out counts, before summing the window's flows. The card builders all
 * read that Window, so its rows and flows must be filled before any card is made.
 * dailyInsightsView takes a shorter path with no window, feeding the outlook straight into the
 * carousel. chosenPeriod and defaultInsightsPeriod turn picker events into period keys.
 */
#include "core/views/insights_screen.hpp"

#include <algorithm>
#include <cmath>

#include "core/analysis/daily_insight.hpp"
#include "core/analysis/flow_summary.hpp"
#include "core/analysis/merchant_rankings.hpp"
#include "core/analysis/recurring_detection.hpp"
#include "core/analysis/safe_to_spend.hpp"
#include "core/analysis/window_figures.hpp"
#include "core/dates/dates.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/pairing/balances.hpp"
#include "core/periods/periods.hpp"
#include "core/tax/window_estimate.hpp"
#include "core/views/recurring_cards.hpp"
#include "core/views/safe_to_spend_card.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

// topMerchants is asked for at most this many rows.
constexpr std::size_t kMerchantRows = 6;

// whole drops the cents for headline figures; cents keeps them for exact amounts.
std::string whole(double v) { return "$" + money::formatWholeMoney(v); }
std::string cents(double v) { return "$" + money::formatMoney(v); }
std::string oneDecimal(double v) { return money::toFixed(v, 1) + "%"; }
// Bar widths stay within 0 to 100 even when a share is negative, as a negative left over gives, or
// above 100.
double clampShare(double v) { return std::clamp(v, 0.0, 100.0); }

bool isMonthKey(std::string_view key) {
    // A key counts as a month key when its month part has exactly two characters.
    return periods::splitPeriodKey(key).monthPart.size() == 2;
}

// The window as the screen reads it.
struct Window {
    std::string key;
    std::string label;
    std::string phrase;
    // Decides from a date alone whether a transaction belongs to the window.
    periods::PeriodFilter filter;
    // Empty until the single walk in insightsView fills it.
    std::vector<ledger::TxPtr> rows;
    analysis::FlowSummary flows;
};

json::Value pickerJson(std::span<const std::string_view> dates, const Window& w, std::string_view today) {
    // dates come from every transaction, not only the window's, so months without data can be
    // marked " (empty)".
    periods::PeriodOptions options = periods::periodOptions(dates, today, w.key);
    periods::SplitKey split = periods::splitPeriodKey(w.key);
    auto optionList = [](const std::vector<periods::PeriodOption>& list) {
        return arrayOf(list, [](const periods::PeriodOption& o) {
            return json::Value(json::Object{{"value", o.value}, {"label", o.label}});
        });
    };
    // "All months" carries an empty value, which stands for no month part.
    json::Array months{json::Object{{"value", ""}, {"label", "All months"}}};
    for (const periods::MonthOption& m : options.months)
        months.push_back(json::Object{{"value", m.value}, {"label", m.label + (m.hasData ? "" : " (empty)")}});
    // "This month" uses today's year and month as its key, the same key defaultInsightsPeriod
    // gives.
    json::Array quick{
        json::Object{{"key", defaultInsightsPeriod(today)}, {"label", "This month"}},
        json::Object{{"key", "ytd"}, {"label", "Year to date"}},
        json::Object{{"key", "fytd"}, {"label", "Financial year to date"}},
    };
    // When the key has no year part, the year select shows today's four-digit year prefixed with
    // "y".
    return json::Object{
        {"key", w.key},
        {"label", w.label},
        {"title", "Change the window"},
        {"quick", quick},
        {"year", split.yearPart.empty() ? "y" + std::string(today.substr(0, 4)) : split.yearPart},
        {"month", split.monthPart},
        {"calendarYears", optionList(options.calendarYears)},
        {"financialYears", optionList(options.financialYears)},
        {"months", months},
    };
}

// Rows of the window that are earned income or counted expenses and still carry no profile.
std::size_t unassignedRows(const Window& w) {
    // Counts only rows still at kUnassigned that are earned income or expenses for which counts is
    // true.
    return static_cast<std::size_t>(std::count_if(w.rows.begin(), w.rows.end(), [](const ledger::TxPtr& tx) {
        bool countedExpense = tx->type == "expense" && ledger::counts(*tx);
        return (ledger::isEarnedIncome(*tx) || countedExpense) && tx->profile == ledger::kUnassigned;
    }));
}

json::Value taxCard(const Window& w, std::string_view today) {
    // Deductions are summed in whole cents and turned back into dollars once.
    std::int64_t deductionCents = 0;
    for (const ledger::TxPtr& tx : w.rows)
        if (ledger::isDeductibleExpense(*tx)) deductionCents = money::addCents(deductionCents, money::toCents(tx->amount));
    tax::WindowEstimate we = tax::windowEstimate(w.flows.earnedIncome, money::centsToDollars(deductionCents), w.key, today);
    const tax::TaxEstimate& e = we.estimate;
    // No income and no deductions gives a null card.
    if (e.income <= 0 && e.deductions <= 0) return {};
    // The annualised text explains scaling the window up to a year; the other names the income and
    // deductions taxed.
    std::string explain =
        we.annualised
            ? "A FULL YEAR at this rate: " + whole(we.windowIncome) + " earned in " + w.label + " scales up to " +
                  whole(e.ledgerIncome) + " a year, and that is the income taxed above, not the " + w.label +
                  " slice of it. The brackets are not linear, so a twelfth of a year's tax is not a twelfth of the answer. A short or unusual window moves this a long way: read it as a direction, and pick a financial year above for the real one."
            : "On " + whole(e.ledgerIncome) + " income less " + whole(e.deductions) +
                  " deductions. It knows nothing about PAYG already withheld, HELP or private cover. It is the shape of the bill, not the bill.";
    std::size_t unassigned = unassignedRows(w);
    // The note stays null unless some rows lack a profile.
    json::Value note;
    if (unassigned > 0)
        note = json::Object{
            {"count", std::to_string(unassigned) + (unassigned == 1 ? " transaction" : " transactions") + " here" +
                          (unassigned == 1 ? " has" : " have") + " no profile yet."},
            {"text", "It won’t change this figure. The estimate counts income and deductions whatever profile they end up with. The Tax screen’s reports are the ones that stay locked until they’re assigned."},
        };
    // side is null unless the estimate was annualised; saving is shown only when the window had
    // deductions.
    return json::Object{
        {"side", we.annualised ? json::Value("annualised from " + w.label) : json::Value()},
        {"total", cents(e.total)},
        {"parts", cents(e.tax) + " tax + " + cents(e.medicare) + " levy · " + money::formatCount(e.marginalRate * 100) + "% marginal"},
        {"explain", explain},
        {"saving", we.windowDeductions > 0 ? json::Value("Deductions have saved " + cents(e.deductionSaving) + " of that.") : json::Value()},
        {"unassigned", note},
    };
}

json::Value incomeCard(const Window& w) {
    const analysis::FlowSummary& f = w.flows;
    double income = f.earnedIncome;
    bool hasIncome = income > 0;
    json::Array rows;
    if (hasIncome) {
        // Left over is income less spent, invested and saved, rounded to cents, and can be
        // negative. Example: income 5000, spent 3000, invested 500, saved 1000 give left 500, so
        // its share is 10.0% and Spent's 60.0%.
        double left = money::roundCents(income - f.spent - f.invested - f.saved);
        for (auto [label, amount] : {std::pair<std::string_view, double>{"Left over", left}, {"Spent", f.spent},
                                     {"Invested", f.invested}, {"Saved", f.saved}}) {
            double share = amount / income * 100;
            rows.push_back(json::Object{{"label", label}, {"amount", whole(amount)}, {"bar", clampShare(share)},
                                        {"share", oneDecimal(share)}});
        }
    }
    std::string closing;
    // Only when there is income and money was received or sent; both parts give "… was not income,
    // and … sent was not spending, so neither is in the shares above."
    if (hasIncome && (f.received > 0 || f.sent > 0)) {
        if (f.received > 0) closing += whole(f.received) + " received " + w.phrase + " was not income";
        if (f.received > 0 && f.sent > 0) closing += ", and ";
        if (f.sent > 0) closing += whole(f.sent) + " sent was not spending";
        closing += ", so neither is in the shares above.";
    }
    return json::Object{
        {"side", hasIncome ? whole(income) + " " + w.phrase : "no income yet"},
        {"empty", hasIncome ? json::Value() : json::Value("No income recorded " + w.phrase + ", so there is no share to work out.")},
        {"rows", rows},
        {"closing", closing.empty() ? json::Value() : json::Value(closing)},
    };
}

json::Value merchantsCard(const ledger::LedgerData& ledger, const Window& w) {
    std::vector<analysis::MerchantRank> top = analysis::topMerchants(w.rows, kMerchantRows, ledger.settings["merchants"]);
    // Rows carry the key only when the window is a single month, and an empty string otherwise.
    std::string month = isMonthKey(w.key) ? w.key : "";
    json::Array rows;
    for (const analysis::MerchantRank& m : top) {
        // An account that cannot be found falls back to the raw id and an empty color.
        ledger::AccountPtr account = ledger::findAccount(*ledger.accounts, m.account);
        // bar has a floor of 2, so a tiny share still draws a visible bar.
        rows.push_back(json::Object{
            {"key", m.key},
            {"label", m.label},
            {"title", "Show " + m.label + " in Transactions"},
            {"month", month},
            {"account", account ? ledger::shortCodeOf(*account, m.account) : m.account},
            {"accountColor", account ? account->color : std::string()},
            {"profile", m.profile == ledger::kUnassigned ? json::Value() : json::Value(m.profile)},
            {"others", m.accountMixed || m.profileMixed},
            {"meta", std::to_string(m.count) + (m.count == 1 ? " time" : " times") + " · " + cents(m.avg) + " avg"},
            {"bar", std::clamp(m.share, 2.0, 100.0)},
            {"total", whole(money::centsToDollars(m.total))},
            {"share", oneDecimal(m.share)},
        });
    }
    return json::Object{
        {"side", top.empty() ? json::Value() : json::Value("top " + std::to_string(top.size()) + " " + w.phrase)},
        {"empty", top.empty() ? json::Value("No spending " + w.phrase + " yet.") : json::Value()},
        {"rows", rows},
    };
}

json::Value unreceiptedCard(const Window& w) {
    analysis::UnreceiptedDeductions u = analysis::unreceiptedDeductions(w.rows, w.filter);
    // No unreceipted deductions gives a null card.
    if (u.count == 0) return {};
    std::vector<Segment> text{
        {std::to_string(u.count), true},
        {std::string(" deductible ") + (u.count == 1 ? "expense has" : "expenses have") + " no receipt attached, worth "},
        {cents(u.total), true},
        {" " + w.phrase + ". A claim you cannot evidence is one you may have to give back."},
    };
    return json::Object{{"side", whole(u.total) + " at risk"}, {"text", segmentsJson(text)}};
}

json::Value eatingOutCard(const analysis::EatingOut& e, const Window& w) {
    // The empty card keeps the same keys as a full one, with null or empty values.
    if (e.count == 0)
        return json::Object{{"empty", "Nothing categorised as Food & Drink " + w.phrase + "."}, {"count", json::Value()},
                            {"times", ""}, {"comparison", json::Value()}, {"detail", ""}};
    json::Value comparison;
    // A comparison needs an earlier count above zero. diff is signed, so 7 now against 10 earlier
    // gives "3 fewer than …" in green, while more reads red.
    if (e.earlierCount && *e.earlierCount > 0) {
        auto diff = static_cast<long long>(e.count) - static_cast<long long>(*e.earlierCount);
        comparison = diff == 0 ? json::Value(json::Object{{"text", "same as " + e.comparisonLabel}, {"tone", ""}})
                               : json::Value(json::Object{
                                     {"text", std::to_string(std::llabs(diff)) + (diff > 0 ? " more" : " fewer") + " than " + e.comparisonLabel},
                                     {"tone", diff > 0 ? "red" : "green"}});
    }
    std::string detail = cents(e.total) + " in total, " + cents(e.average) + " a time";
    // The share of income is added only when income is above zero, so the division always has a
    // positive divisor.
    if (w.flows.earnedIncome > 0) detail += " · " + oneDecimal(e.total / w.flows.earnedIncome * 100) + " of income";
    return json::Object{{"empty", json::Value()}, {"count", std::to_string(e.count)}, {"times", "times " + w.phrase},
                        {"comparison", comparison}, {"detail", detail}};
}

analysis::DetectOptions detectOptions(const ledger::LedgerData& ledger, std::string_view today) {
    // Detection is given today and the stored recurringDecisions setting.
    analysis::DetectOptions options;
    options.today = std::string(today);
    options.decisions = ledger.settings["recurringDecisions"];
    return options;
}

}  // namespace

// The first seven characters of today, its year and month.
std::string defaultInsightsPeriod(std::string_view today) { return std::string(today.substr(0, 7)); }

std::optional<std::string> chosenPeriod(std::string_view choice, std::string_view value, std::string_view currentKey,
                                        std::string_view today) {
    // choice "key" takes value as the key; "year" keeps the current month part; "month" keeps the
    // current year part, or today's year when there is none; any other choice gives no key.
    periods::SplitKey current = periods::splitPeriodKey(currentKey);
    if (choice == "key") return std::string(value);
    if (choice == "year") return periods::changePeriodYear(value, current.monthPart, today);
    if (choice == "month") {
        std::string year = current.yearPart.empty() ? "y" + std::string(today.substr(0, 4)) : current.yearPart;
        return periods::joinPeriodKey(year, value, today);
    }
    return std::nullopt;
}

Result<json::Value> insightsView(const ledger::LedgerData& ledger, const InsightsRequest& request) {
    const std::string& today = request.today;
    // An unreadable today fails before any work is done.
    if (!dates::readRealDate(today)) return Result<json::Value>::failure("Today's date could not be read.");
    // rows and flows start empty and are filled below.
    Window w{request.periodKey, periods::periodLabel(request.periodKey, today),
             std::string(periods::periodPhrase(request.periodKey)), periods::periodFilter(request.periodKey, today), {}, {}};
    std::vector<analysis::RecurringItem> items = analysis::detectRecurring(*ledger.transactions, detectOptions(ledger, today));
    std::vector<analysis::Commitment> commitments = analysis::commitmentsAhead(items, today);
    // One walk gathers the window's rows, every date the picker offers, the balances, the pace of
    // spending and the times eaten out.
    std::vector<std::string_view> dates;
    // Every transaction adds one date, so space for all of them is reserved up front.
    dates.reserve(ledger.transactions->size());
    pairing::RunningBalances balances(*ledger.accounts);
    analysis::DailyPaceCount pace(today, commitments);
    analysis::EatingOutCount eatingOut(w.key, today);
    // balances, pace and eatingOut see the whole ledger, not only the window's rows.
    for (const ledger::TxPtr& tx : *ledger.transactions) {
        dates.push_back(tx->date);
        if (w.filter(tx->date)) w.rows.push_back(tx);
        balances.add(*tx);
        pace.add(*tx);
        eatingOut.add(*tx);
    }
    // Flows are summed only after the walk has gathered the window's rows.
    w.flows = analysis::flowSummary(w.rows);

    // commitments is moved into the outlook here, so it must not be read after this call.
    analysis::SpendingOutlook outlook =
        analysis::spendingOutlook(ledger, std::move(commitments), pace.result(),
                                  pairing::totalBalance(*ledger.accounts, balances.balances()), today);
    // An empty ledger gives a null safe card and fills the empty block instead.
    bool any = !ledger.transactions->empty();
    json::Value safe = any ? safeCardJson({outlook, items, *ledger.savingsAccounts, request.spendPeriod, today, request.dateFormat})
                           : json::Value();
    json::Value empty = any ? json::Value()
                            : json::Value(json::Object{{"title", "Nothing to read yet"},
                                                       {"text", "Import a statement or connect a bank and this fills in. Nothing here is sent anywhere."}});
    return json::Value(json::Object{
        {"period", pickerJson(dates, w, today)},
        {"spendPeriod", spendPeriodJson(request.spendPeriod)},
        {"tax", taxCard(w, today)},
        {"safe", safe},
        {"empty", empty},
        {"recurring", recurringCardsJson({items, request.dateFormat, w.flows.earnedIncome})},
        {"income", incomeCard(w)},
        {"merchants", merchantsCard(ledger, w)},
        {"unreceipted", unreceiptedCard(w)},
        {"eatingOut", eatingOutCard(eatingOut.result(), w)},
        {"footer", "Every figure here is worked out on this device from transactions you already have."},
    });
}

Result<json::Value> dailyInsightsView(const ledger::LedgerData& ledger, std::string_view today, std::string_view spendPeriod) {
    // Unlike insightsView there is no window or walk: the outlook comes from the recurring items
    // alone.
    if (!dates::readRealDate(today)) return Result<json::Value>::failure("Today's date could not be read.");
    std::vector<analysis::RecurringItem> items = analysis::detectRecurring(*ledger.transactions, detectOptions(ledger, today));
    analysis::SpendingOutlook outlook = analysis::spendingOutlook(ledger, items, today);
    std::vector<analysis::DailyInsight> carousel =
        analysis::insightCarousel(analysis::dailyInsights({ledger, items, outlook, today, spendPeriod}), today);
    return json::Value(json::Object{
        {"insights", arrayOf(carousel, [](const analysis::DailyInsight& i) {
             // An insight is marked strong when its weight is 100 or more.
             return json::Value(json::Object{{"id", i.id}, {"tone", i.tone}, {"headline", i.headline}, {"detail", i.detail},
                                             {"period", i.period}, {"strong", i.weight >= 100}});
         })},
        {"spendPeriod", spendPeriodJson(spendPeriod)},
    });
}

}  // namespace oxbel::views
