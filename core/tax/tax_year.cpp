/*
 * Builds the tax screen's view of one financial year in a fixed order. One pass over all
 * transactions collects the offered years, the chosen year's months, its rows lacking a profile
 * and its counting rows under the filters. Both row lists are sorted by date, then the working set
 * is grouped by profile into income groups. The groups' totals are split into salary and business
 * by profile tax type. Deductions are summed, the holdings' whole-year figures are read, and all
 * of these feed one `estimateTax` call. One `TaxTypes` cache serves the grouping and the business
 * list, so each profile name is typed once.
 */
#include "core/tax/tax_year.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/rounding.hpp"
#include "core/periods/periods.hpp"

namespace oxbel::tax {

namespace {

// An empty month or profile passes every row. The month test is a prefix match on the stored date,
// so "2024-07" keeps every row dated in July 2024.
bool inFilters(const ledger::Transaction& tx, const TaxFilters& filters) {
    if (!filters.month.empty() && !tx.date.starts_with(filters.month)) return false;
    return filters.profile.empty() || ledger::profileOf(tx) == filters.profile;
}

// The tax type of each profile name, asked once per name however many rows carry it.
class TaxTypes {
public:
    // The profile list is read once here; `of` scans it only the first time a name is asked.
    explicit TaxTypes(const ledger::LedgerData& ledger) : profiles_(ledger::profileList(ledger.settings)) {}
    const std::string& of(std::string_view name) {
        auto found = known_.find(name);
        if (found != known_.end()) return found->second;
        auto record = std::find_if(profiles_.begin(), profiles_.end(),
                                   [&](const ledger::Profile& p) { return p.name == name; });
        // A name with no profile record is typed from a profile holding just that name and two
        // empty fields.
        const std::string type = ledger::taxTypeOf(record != profiles_.end() ? *record : ledger::Profile{std::string(name), "", ""});
        // The returned reference points into the map, whose nodes never move, so it stays valid
        // after later names are added.
        return known_.emplace(std::string(name), type).first->second;
    }

private:
    std::vector<ledger::Profile> profiles_;
    // `std::less<>` lets `find` take the `string_view` directly, with no temporary string per row.
    std::map<std::string, std::string, std::less<>> known_;
};

// Groups are created in the order each profile is first met among the earned-income rows. `index`
// maps a profile to its slot in `groups`.
std::vector<IncomeGroup> incomeGroups(const std::vector<ledger::TxPtr>& working, TaxTypes& types) {
    std::vector<IncomeGroup> groups;
    std::unordered_map<std::string_view, std::size_t> index;
    for (const ledger::TxPtr& tx : working) {
        if (!ledger::isEarnedIncome(*tx)) continue;
        const std::string_view profile = ledger::profileOf(*tx);
        // One `emplace` both looks up and claims a slot: `fresh` is true only for a new profile,
        // whose slot is `groups.size()` before the push.
        auto [at, fresh] = index.emplace(profile, groups.size());
        if (fresh) groups.push_back({std::string(profile), types.of(profile), 0, {}});
        IncomeGroup& group = groups[at->second];
        group.cents = money::addCents(group.cents, money::toCents(tx->amount));
        group.rows.push_back(tx);
    }
    // Stable, so equal totals keep first-seen order. For example, A $500, B $900, C $500 become B,
    // A, C.
    std::stable_sort(groups.begin(), groups.end(), [](const IncomeGroup& a, const IncomeGroup& b) { return a.cents > b.cents; });
    return groups;
}

// Cover is assumed unless the setting is explicitly `false`. A missing, null or non-boolean value
// all read as covered.
bool hospitalCoverOf(const json::Value& settings) {
    const json::Value& cover = settings["hospitalCover"];
    return !(cover.isBool() && !cover.asBool());
}

}  // namespace

std::string taxTypeNamed(const ledger::LedgerData& ledger, std::string_view profile) {
    return TaxTypes(ledger).of(profile);
}

std::string gateTitle(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " transaction still needs" : " transactions still need") + " a profile";
}

TaxYear taxYear(const ledger::LedgerData& ledger, const TaxFilters& filters, std::string_view today) {
    TaxYear year;
    year.filters = filters;
    // `std::greater<>` keeps years newest first and drops duplicates.
    std::set<int, std::greater<>> years;
    // Today's year is offered even when no row falls in it.
    if (auto current = periods::financialYearOf(today)) years.insert(*current);
    std::set<std::string> months;
    for (const ledger::TxPtr& tx : ledger::items(ledger.transactions)) {
        const std::optional<int> fy = periods::financialYearOf(tx->date);
        // A row whose date yields no financial year joins no list at all.
        if (!fy) continue;
        years.insert(*fy);
        // Years come from every row, but months, unassigned and working rows only from the chosen
        // year.
        if (*fy != filters.financialYear) continue;
        months.emplace(tx->date.substr(0, 7));
        // Checked before the filters, so a row outside the chosen month or profile still locks the
        // year.
        if (ledger::awaitsProfile(*tx)) year.unassigned.push_back(tx);
        if (ledger::counts(*tx) && inFilters(*tx, filters)) year.working.push_back(tx);
    }
    const std::vector<invest::Holding> holdings = invest::readHoldings(ledger);
    for (int fy : invest::holdingYears(holdings)) years.insert(fy);
    year.years.assign(years.begin(), years.end());
    year.months.assign(months.begin(), months.end());
    // Dates compare as text, which orders YYYY-MM-DD by day. Stable sorting keeps rows of the same
    // day in ledger order.
    const auto byDate = [](const ledger::TxPtr& a, const ledger::TxPtr& b) { return a->date < b->date; };
    std::stable_sort(year.unassigned.begin(), year.unassigned.end(), byDate);
    std::stable_sort(year.working.begin(), year.working.end(), byDate);

    TaxTypes types(ledger);
    year.incomeGroups = incomeGroups(year.working, types);
    // Every working row whose profile is typed "business" is listed, expenses as well as income.
    for (const ledger::TxPtr& tx : year.working)
        if (types.of(ledger::profileOf(*tx)) == "business") year.business.push_back(tx);
    for (const IncomeGroup& group : year.incomeGroups) {
        // Any type other than "business" adds to the salary total.
        std::int64_t& total = group.taxType == "business" ? year.businessCents : year.salaryCents;
        total = money::addCents(total, group.cents);
    }
    year.incomeCents = money::addCents(year.salaryCents, year.businessCents);
    for (const ledger::TxPtr& tx : year.working)
        if (ledger::isDeductibleExpense(*tx))
            year.deductionCents = money::addCents(year.deductionCents, money::toCents(tx->amount));
    year.hospitalCover = hospitalCoverOf(ledger.settings);
    year.capitalGains = invest::capitalGainsForYear(holdings, filters.financialYear);
    year.trading = invest::tradingIncomeForYear(holdings, filters.financialYear);
    year.dividends = invest::dividendsForYear(holdings, filters.financialYear);
    // Trading net, in dollars, is added to earned income. Gains, trading and dividends are for the
    // whole year whatever the month or profile filter.
    year.estimate = estimateTax({money::centsToDollars(year.incomeCents) + year.trading.net,
                                 money::centsToDollars(year.deductionCents), filters.financialYear,
                                 year.capitalGains.netCapitalGain, year.dividends.frankingCredits, year.hospitalCover});
    return year;
}

}  // namespace oxbel::tax
