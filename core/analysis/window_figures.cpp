#include "core/analysis/window_figures.hpp"

#include "core/analysis/flow_summary.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::analysis {

namespace {

constexpr std::string_view kEatingOut = "Food & Drink";

bool isEatingOut(const ledger::Transaction& tx) { return tx.category == kEatingOut && isSpending(tx); }

}  // namespace

std::vector<ledger::TxPtr> windowRows(std::span<const ledger::TxPtr> transactions, const periods::PeriodFilter& inWindow) {
    std::vector<ledger::TxPtr> rows;
    for (const ledger::TxPtr& tx : transactions)
        if (inWindow(tx->date)) rows.push_back(tx);
    return rows;
}

UnreceiptedDeductions unreceiptedDeductions(std::span<const ledger::TxPtr> transactions,
                                            const periods::PeriodFilter& inWindow) {
    UnreceiptedDeductions result;
    std::int64_t cents = 0;
    for (const ledger::TxPtr& tx : transactions) {
        if (!ledger::isDeductibleExpense(*tx) || !tx->receipt.empty() || !inWindow(tx->date)) continue;
        cents = money::addCents(cents, money::toCents(tx->amount));
        result.rows.push_back(tx);
    }
    result.count = result.rows.size();
    result.total = money::centsToDollars(cents);
    return result;
}

EatingOut eatingOut(std::span<const ledger::TxPtr> transactions, std::string_view periodKey, std::string_view today) {
    EatingOut result;
    periods::PeriodFilter inWindow = periods::periodFilter(periodKey, today);
    auto comparison = periods::comparisonPeriod(periodKey, today);
    std::optional<periods::PeriodFilter> inEarlier;
    if (comparison) inEarlier.emplace(comparison->range);
    std::int64_t cents = 0;
    std::size_t earlier = 0;
    for (const ledger::TxPtr& tx : transactions) {
        if (!isEatingOut(*tx)) continue;
        if (inWindow(tx->date)) {
            ++result.count;
            cents = money::addCents(cents, money::toCents(tx->amount));
        }
        if (inEarlier && (*inEarlier)(tx->date)) ++earlier;
    }
    result.total = money::centsToDollars(cents);
    result.average = result.count ? result.total / static_cast<double>(result.count) : 0;
    if (comparison) result.earlierCount = earlier;
    result.comparisonLabel = comparison ? comparison->label : "before";
    return result;
}

}  // namespace oxbel::analysis
