#pragma once
// The figures the insights read from one reporting window: the rows inside it, the deductions
// without a receipt, and how often the user ate out against the window before.
//
// Invariants:
// - A row is in a window when its date passes the window's filter (periods), so an undated row is
//   in no window, not even all time.
// - Deductions are the deductible expenses (ledger::isDeductibleExpense); a row with any text in
//   `receipt` has its receipt.
// - Eating out is spending filed under "Food & Drink"; a window without a comparison window (all
//   time) has no earlier count, and its comparison reads "before".
// - Sums are whole cents.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"
#include "core/periods/periods.hpp"

namespace oxbel::analysis {

std::vector<ledger::TxPtr> windowRows(std::span<const ledger::TxPtr> transactions, const periods::PeriodFilter& inWindow);

struct UnreceiptedDeductions {
    std::size_t count = 0;
    double total = 0;  // of absolute amounts
    std::vector<ledger::TxPtr> rows;
};
UnreceiptedDeductions unreceiptedDeductions(std::span<const ledger::TxPtr> transactions,
                                            const periods::PeriodFilter& inWindow);

struct EatingOut {
    std::size_t count = 0;
    double total = 0;
    double average = 0;
    std::optional<std::size_t> earlierCount;  // none without a comparison window
    std::string comparisonLabel;              // "before" without one
};
EatingOut eatingOut(std::span<const ledger::TxPtr> transactions, std::string_view periodKey, std::string_view today);

// The same count, row by row: for a caller that passes over the ledger anyway.
class EatingOutCount {
public:
    EatingOutCount(std::string_view periodKey, std::string_view today);
    void add(const ledger::Transaction& tx);
    EatingOut result() const;

private:
    periods::PeriodFilter inWindow_;
    std::optional<periods::Comparison> comparison_;
    std::optional<periods::PeriodFilter> inEarlier_;
    std::size_t count_ = 0;
    std::int64_t cents_ = 0;
    std::size_t earlier_ = 0;
};

}  // namespace oxbel::analysis
