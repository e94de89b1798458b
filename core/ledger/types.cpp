/*
 * Holds the table of the seven transaction types, with their labels, directions, default
 * categories and help, and answers lookups by type text. directionOf and defaultCategoryOf both go
 * through findTxType, so an unknown type falls back to no direction and no category.
 */
#include "core/ledger/types.hpp"

#include <array>

namespace oxbel::ledger {

namespace {

constexpr std::array kTypes{
    TxType{kExpense, "Expense", Direction::Out, "", ""},
    TxType{kIncome, "Income", Direction::In, "Income", ""},
    TxType{kReceived, "Received", Direction::In, "",
           "Money received that you did not earn, such as a repayment or money from an account "
           "outside Oxbel."},
    TxType{kSent, "Sent", Direction::Out, "",
           "Money moved out that was not spending, such as money sent to your own account outside "
           "Oxbel."},
    TxType{kTransfer, "Transfer", Direction::None, "Transfer", ""},
    TxType{kInvest, "Invest", Direction::Out, "Investments", ""},
    TxType{kSave, "Save", Direction::Out, "Savings", ""},
};

}  // namespace

std::span<const TxType> txTypes() { return kTypes; }

const TxType* findTxType(std::string_view type) {
    // Every list walk asks this of each row: the first letter sorts out most types at once.
    for (const TxType& t : kTypes)
        if (t.type.size() == type.size() && t.type.front() == type.front() && t.type == type) return &t;
    return nullptr;
}

Direction directionOf(std::string_view type) {
    const TxType* t = findTxType(type);
    return t ? t->direction : Direction::None;
}

std::string_view defaultCategoryOf(std::string_view type) {
    const TxType* t = findTxType(type);
    return t ? t->defaultCategory : std::string_view{};
}

}  // namespace oxbel::ledger
