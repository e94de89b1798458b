#include "core/analysis/flow_summary.hpp"

#include <cstdint>

#include "core/ledger/classify.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::analysis {

bool isSpendingCategory(std::string_view c) {
    return c != "Investments" && c != "Savings" && c != "Transfer" && c != "Income";
}

bool isSpending(const ledger::Transaction& tx) {
    return tx.type == ledger::kExpense && ledger::counts(tx) && isSpendingCategory(tx.category);
}

FlowSummary flowSummary(std::span<const ledger::TxPtr> transactions) {
    using money::addCents;
    std::int64_t in = 0, out = 0, earned = 0, received = 0, sent = 0, spent = 0, invested = 0,
                 saved = 0;
    for (const ledger::TxPtr& tx : transactions) {
        std::int64_t cents = money::toCents(tx->amount);
        auto add = [cents](std::int64_t& sum, bool when) {
            if (when) sum = addCents(sum, cents);
        };
        bool counts = ledger::counts(*tx);
        add(in, ledger::isCountedMoneyIn(*tx));
        add(out, ledger::isCountedMoneyOut(*tx));
        add(earned, ledger::isEarnedIncome(*tx));
        add(received, ledger::isReceived(*tx) && counts);
        add(sent, ledger::isSent(*tx) && counts);
        add(spent, isSpending(*tx));
        add(invested, ledger::isInvested(*tx));
        add(saved, ledger::isSaved(*tx));
    }
    auto dollars = money::centsToDollars;
    return {dollars(in),    dollars(out),      dollars(earned), dollars(received),
            dollars(sent),  dollars(spent),    dollars(invested), dollars(saved),
            dollars(in - out)};
}

}  // namespace oxbel::analysis
