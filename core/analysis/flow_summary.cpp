/*
 * Sums a span of transactions into the flow figures. Each row's amount is turned into cents once,
 * then added to every bucket whose predicate it meets, so one row can land in several sums. Money
 * in and money out go through InOutSums, the same adder that callers summing rows of their own
 * use. Dollars come back only when the result is built.
 */
#include "core/analysis/flow_summary.hpp"

#include <cstdint>

#include "core/ledger/classify.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::analysis {

bool isSpendingCategory(std::string_view c) {
    return c != "Investments" && c != "Savings" && c != "Transfer" && c != "Income";
}

bool isSpending(const ledger::Transaction& tx) {
    // Needs all three tests: an expense, a row that counts, and a category outside the four
    // money-moving ones.
    return tx.type == ledger::kExpense && ledger::counts(tx) && isSpendingCategory(tx.category);
}

void InOutSums::add(const ledger::Transaction& tx) {
    if (ledger::isCountedMoneyIn(tx)) in_ = money::addCents(in_, money::toCents(tx.amount));
    if (ledger::isCountedMoneyOut(tx)) out_ = money::addCents(out_, money::toCents(tx.amount));
}

double InOutSums::moneyIn() const { return money::centsToDollars(in_); }
double InOutSums::moneyOut() const { return money::centsToDollars(out_); }
// The difference is taken in cents before converting. For example, in 1000 and out 1250 give -250
// cents, which becomes -2.50.
double InOutSums::netCashFlow() const { return money::centsToDollars(in_ - out_); }

FlowSummary flowSummary(std::span<const ledger::TxPtr> transactions) {
    using money::addCents;
    InOutSums inOut;
    std::int64_t earned = 0, received = 0, sent = 0, spent = 0, invested = 0, saved = 0;
    for (const ledger::TxPtr& tx : transactions) {
        std::int64_t cents = money::toCents(tx->amount);
        auto add = [cents](std::int64_t& sum, bool when) {
            if (when) sum = addCents(sum, cents);
        };
        // Received and sent are gated on `counts` here. Earned, invested and saved rely on their
        // own predicates alone, and spending folds `counts` into isSpending.
        bool counts = ledger::counts(*tx);
        inOut.add(*tx);
        add(earned, ledger::isEarnedIncome(*tx));
        add(received, ledger::isReceived(*tx) && counts);
        add(sent, ledger::isSent(*tx) && counts);
        add(spent, isSpending(*tx));
        add(invested, ledger::isInvested(*tx));
        add(saved, ledger::isSaved(*tx));
    }
    auto dollars = money::centsToDollars;
    return {inOut.moneyIn(), inOut.moneyOut(), dollars(earned), dollars(received), dollars(sent),
            dollars(spent),  dollars(invested), dollars(saved),  inOut.netCashFlow()};
}

}  // namespace oxbel::analysis
