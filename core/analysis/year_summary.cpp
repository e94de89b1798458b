/*
 * Builds the year-in-review figures for a span of rows and the list of years a user can pick.
 * buildYearSummary starts from the category report, so every later step sees only the counted
 * rows. It then ranks spending categories and merchants, lays out an empty month list from `from`
 * to `to`, and fills that list and the highlights in one walk over the report's sections. The
 * month list must exist before that walk, because the walk only adds to months already in it.
 * yearOptions groups dated rows by financial and calendar year, newest first, and picks the
 * preferred year from those counts.
 */
#include "core/analysis/year_summary.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/dates/dates.hpp"
#include "core/money/rounding.hpp"
#include "core/periods/periods.hpp"
#include "core/text/text.hpp"

namespace oxbel::analysis {

namespace {

// A percentage rounded to one decimal. For example, 1234 of 5000 is 0.2468, times 1000 is 246.8,
// which rounds to 247, and 247 / 10 gives 24.7. A zero whole gives 0 rather than dividing by zero.
double shareOf(std::int64_t part, std::int64_t whole) {
    if (whole == 0) return 0;
    return money::mathRound(static_cast<double>(part) / static_cast<double>(whole) * 1000) / 10;
}

std::vector<CategorySpend> spendingCategories(const CategoryReport& report) {
    std::vector<CategorySpend> categories;
    for (const ReportSection& section : report.sections) {
        CategorySpend spend{section.category, 0, 0, 0, {}};
        // Each slot adds up the spending for the account at the same index in `section.accounts`.
        std::vector<std::int64_t> perAccount(section.accounts.size(), 0);
        for (const ReportRow tx : section.rows) {
            if (!isSpending(*tx)) continue;
            const std::int64_t cents = money::toCents(tx->amount);
            spend.spent = money::addCents(spend.spent, cents);
            ++spend.count;
            // Accounts are matched by name. A row whose account is not in the section's list still
            // adds to the category total, so the account shares can sum to less than 100.
            for (std::size_t i = 0; i < section.accounts.size(); ++i)
                if (section.accounts[i].name == reportAccount(*tx)) perAccount[i] += cents;
        }
        // A category with no spending rows is left out, so no entry shows zero spending.
        if (spend.count == 0) continue;
        for (std::size_t i = 0; i < section.accounts.size(); ++i)
            if (perAccount[i] > 0)
                spend.accounts.push_back({section.accounts[i].name, perAccount[i], shareOf(perAccount[i], spend.spent)});
        categories.push_back(std::move(spend));
    }
    // Each share is taken against the report's total spending, not against the sum of the listed
    // categories.
    for (CategorySpend& c : categories) c.share = shareOf(c.spent, report.spent);
    // Orders by spending, largest first. Equal amounts are ordered by locale order of the name,
    // and names that compare equal keep their section order because the sort is stable.
    std::stable_sort(categories.begin(), categories.end(), [](const CategorySpend& a, const CategorySpend& b) {
        if (a.spent != b.spent) return a.spent > b.spent;
        return text::compareInLocale(a.category, b.category) < 0;
    });
    return categories;
}

// Makes one empty entry per month, from the month of `from` through the month of `to` inclusive.
// For example, 2024-11-05 to 2025-02-10 gives four months, November to February. If either date is
// unreadable, or `from` falls after `to`, the list is empty. The list is capped at
// kMaxSummaryMonths entries.
std::vector<MonthFigures> monthList(std::string_view from, std::string_view to) {
    std::vector<MonthFigures> months;
    const auto start = dates::yearMonthOf(from), end = dates::yearMonthOf(to);
    if (!start || !end) return months;
    int year = start->year, month = start->month;
    while ((year < end->year || (year == end->year && month <= end->month)) &&
           months.size() < static_cast<std::size_t>(kMaxSummaryMonths)) {
        std::string key = dates::monthKey(year, month);
        std::string label = periods::periodLabel(key, "");
        months.push_back({std::move(key), std::move(label), {}, 0});
        // December rolls over to January of the next year.
        if (++month > 12) month = 1, ++year;
    }
    return months;
}

// The first row's and the last row's date of the counted and moved rows, as text.
std::pair<std::string, std::string> dateSpan(std::span<const ledger::TxPtr> transactions) {
    std::string first, last;
    for (const ledger::TxPtr& tx : transactions) {
        // Rows with no date are skipped. Dates are compared as text.
        if (tx->date.empty()) continue;
        if (first.empty() || tx->date < first) first = std::string(tx->date);
        if (last.empty() || tx->date > last) last = std::string(tx->date);
    }
    return {first, last};
}

void walkCountedRows(YearSummary& summary) {
    // The keys point into the strings of `summary.months`, so the month list must not be resized
    // while this map is in use.
    std::unordered_map<std::string_view, std::size_t> monthIndex;
    for (std::size_t i = 0; i < summary.months.size(); ++i) monthIndex.emplace(summary.months[i].month, i);
    std::map<std::string_view, std::int64_t> days;
    for (const ReportSection& section : summary.report.sections)
        for (const ReportRow tx : section.rows) {
            const std::int64_t cents = money::toCents(tx->amount);
            const bool spending = isSpending(*tx);
            // The first seven characters of the date select the month. A row outside the listed
            // months adds to no month, but a spending row still counts toward the days and the
            // biggest purchase.
            auto month = monthIndex.find(std::string_view(tx->date).substr(0, 7));
            if (month != monthIndex.end()) {
                MonthFigures& m = summary.months[month->second];
                // A row whose sign is zero adds to the month's count but to neither in nor out.
                const int sign = directionSign(*tx);
                if (sign > 0) m.flow.in = money::addCents(m.flow.in, cents);
                if (sign < 0) m.flow.out = money::addCents(m.flow.out, cents);
                ++m.flow.count;
                if (spending) m.spent = money::addCents(m.spent, cents);
            }
            if (!spending) continue;
            days[tx->date] += cents;
            auto& biggest = summary.highlights.biggestPurchase;
            // Strict `>` keeps the first purchase met when several have the same amount.
            if (!biggest || cents > biggest->amount)
                biggest = Purchase{std::string(tx->date), std::string(tx->description), std::string(tx->account),
                                   section.category, cents};
        }
    summary.highlights.spendDays = days.size();
    for (const auto& [date, spent] : days)  // in date order, so a tie keeps the earlier day
        if (!summary.highlights.biggestDay || spent > summary.highlights.biggestDay->spent)
            summary.highlights.biggestDay = SpendDay{std::string(date), spent};
    for (std::size_t i = 0; i < summary.months.size(); ++i) {
        const auto& busiest = summary.highlights.busiestMonth;
        // A month with no spending never becomes the busiest. Strict `>` keeps the earliest of
        // equal months.
        if (summary.months[i].spent > 0 && (!busiest || summary.months[i].spent > summary.months[*busiest].spent))
            summary.highlights.busiestMonth = i;
    }
}

// The newest finished financial year when it has at least as many rows as the running one (or
// there is none running); else the running year; a list of years still to come offers its newest.
std::optional<YearOption> preferredYear(const std::vector<YearOption>& financialYears,
                                        const std::map<int, std::size_t, std::greater<>>& perYear,
                                        std::optional<int> runningFy) {
    if (financialYears.empty()) return std::nullopt;
    const auto running = std::find_if(financialYears.begin(), financialYears.end(),
                                      [](const YearOption& o) { return o.running; });
    // When a running option exists, `runningFy` is set and that year has rows in `perYear`, so the
    // `at` lookup finds it.
    const std::size_t runningCount = running == financialYears.end() ? 0 : perYear.at(*runningFy);
    std::size_t index = 0;  // the options follow the map's order, newest first
    // Walks the years newest first. Years newer than the running one are skipped, and `index`
    // advances with them, because `financialYears` was built from this same map in the same order.
    // The first older year is the newest finished one. For example, with 40 rows running and 300
    // in the year before, the earlier year is chosen; with 30 rows there, the running year is.
    // With no running year, `runningCount` is 0 and the newest year is returned.
    for (const auto& [year, count] : perYear) {
        if (!runningFy || year < *runningFy) {
            if (count >= runningCount) return financialYears[index];
            break;
        }
        ++index;
    }
    // If every year is still to come, the loop ends without a finished year and the newest option
    // is returned.
    return running != financialYears.end() ? *running : financialYears.front();
}

}  // namespace

YearSummary buildYearSummary(std::span<const ledger::TxPtr> transactions, const YearSummaryOptions& options) {
    YearSummary summary;
    summary.report = buildCategoryReport(transactions, options.categoryOrder, options.accountOrder);
    summary.matrix = buildCategoryGrid(summary.report);
    summary.flow = flowSummary(transactions);
    summary.moved = summary.report.moved.size();
    const auto [first, last] = dateSpan(transactions);
    // A `from` or `to` given in the options replaces the span found in the data.
    summary.from = options.from.value_or(first);
    summary.to = options.to.value_or(last);
    summary.categories = spendingCategories(summary.report);

    // Merchants are ranked only over counted rows, gathered section by section.
    std::vector<ReportRow> counted;
    counted.reserve(summary.report.totals.count);
    for (const ReportSection& section : summary.report.sections)
        counted.insert(counted.end(), section.rows.begin(), section.rows.end());
    summary.merchants = topMerchants(counted, options.merchantLimit, options.aliases);

    summary.months = monthList(summary.from, summary.to);
    walkCountedRows(summary);
    // Index 0 is the top category, because spendingCategories sorts by spending, largest first.
    if (!summary.categories.empty()) summary.highlights.topCategory = 0;
    if (!summary.merchants.empty()) summary.highlights.topMerchant = 0;
    return summary;
}

// Rows whose date cannot be read as a real date fall under no year.
YearOptions yearOptions(std::span<const ledger::TxPtr> transactions, std::string_view today) {
    std::map<int, std::size_t, std::greater<>> perFinancialYear;
    std::map<int, bool, std::greater<>> calendarYears;
    for (const ledger::TxPtr& tx : transactions) {
        const auto date = dates::readRealDate(tx->date);
        if (!date) continue;
        ++perFinancialYear[*periods::financialYearOf(tx->date)];
        calendarYears[date->year] = true;
    }
    const std::optional<int> runningFy = periods::financialYearOf(today);
    // When `today` cannot be read, the running calendar year is 0, so no calendar year is marked
    // as running.
    const int runningYear = dates::yearMonthOf(today) ? dates::yearMonthOf(today)->year : 0;
    const std::string todayText(today);

    YearOptions options;
    for (const auto& [year, count] : perFinancialYear) {
        const bool running = runningFy && year == *runningFy;
        // A financial year runs from the 1st of July of its year to the 30th of June of the next;
        // for example, 2024 gives fy2024, from 2024-07-01 to 2025-06-30. The running year instead
        // ends today, and " so far" is added to its label.
        options.financialYears.push_back({"fy" + std::to_string(year), "fy",
                                          periods::financialYearLabel(year) + (running ? " so far" : ""),
                                          std::to_string(year) + "-07-01",
                                          running ? todayText : std::to_string(year + 1) + "-06-30", running});
    }
    for (const auto& [year, seen] : calendarYears) {
        const bool running = year == runningYear;
        // A calendar year runs from the 1st of January to the 31st of December, or to today when
        // it is the running year.
        options.calendarYears.push_back({"y" + std::to_string(year), "year",
                                         std::to_string(year) + (running ? " so far" : ""),
                                         std::to_string(year) + "-01-01",
                                         running ? todayText : std::to_string(year) + "-12-31", running});
    }
    options.preferred = preferredYear(options.financialYears, perFinancialYear, runningFy);
    return options;
}

}  // namespace oxbel::analysis
