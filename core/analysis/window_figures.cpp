/*
 * Computes the figures for one reporting window from ledger rows. These are the rows the window's
 * filter admits, the deductible expenses without a receipt, and the eating-out counts.
 * EatingOutCount builds the window's filter and, when periods gives a comparison, a filter for the
 * earlier window. That lets one pass over the rows fill both counts. eatingOut runs that pass over
 * a whole list.
 */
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
        // A row is kept only when it is a deductible expense, has an empty `receipt` and falls
        // inside the window. Kept rows stay in input order, and the count is taken from them.
        if (!ledger::isDeductibleExpense(*tx) || !tx->receipt.empty() || !inWindow(tx->date)) continue;
        cents = money::addCents(cents, money::toCents(tx->amount));
        result.rows.push_back(tx);
    }
    result.count = result.rows.size();
    result.total = money::centsToDollars(cents);
    return result;
}

EatingOutCount::EatingOutCount(std::string_view periodKey, std::string_view today)
    : inWindow_(periods::periodFilter(periodKey, today)), comparison_(periods::comparisonPeriod(periodKey, today)) {
    // Without a comparison, `inEarlier_` stays empty and no row is counted as earlier.
    if (comparison_) inEarlier_.emplace(comparison_->range);
}

void EatingOutCount::add(const ledger::Transaction& tx) {
    if (!isEatingOut(tx)) return;
    // The two window checks are independent, so one row is tested against both filters.
    if (inWindow_(tx.date)) {
        ++count_;
        cents_ = money::addCents(cents_, money::toCents(tx.amount));
    }
    if (inEarlier_ && (*inEarlier_)(tx.date)) ++earlier_;
}

EatingOut EatingOutCount::result() const {
    EatingOut result;
    result.count = count_;
    result.total = money::centsToDollars(cents_);
    // No rows give an average of 0 rather than a division by zero. For example, three meals
    // totalling 90.00 average 30.00.
    result.average = result.count ? result.total / static_cast<double>(result.count) : 0;
    // Without a comparison, the earlier count stays unset rather than reading 0.
    if (comparison_) result.earlierCount = earlier_;
    result.comparisonLabel = comparison_ ? comparison_->label : "before";
    return result;
}

EatingOut eatingOut(std::span<const ledger::TxPtr> transactions, std::string_view periodKey, std::string_view today) {
    EatingOutCount count(periodKey, today);
    for (const ledger::TxPtr& tx : transactions) count.add(*tx);
    return count.result();
}

}  // namespace oxbel::analysis
