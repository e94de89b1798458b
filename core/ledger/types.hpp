#pragma once
// The seven transaction types and their money directions.
//
// Invariants:
// - The table's order is the order of type buttons and lists everywhere.
// - A transaction's amount is always positive; its type alone says whether money came in or went
//   out. A type that is not in the table has no direction and no default category.
// - A record keeps its type as the text it was stored with, so a type this version does not know
//   survives a round trip; rules compare that text with the names below, never with a literal.

#include <span>
#include <string_view>

namespace oxbel::ledger {

inline constexpr std::string_view kExpense = "expense";
inline constexpr std::string_view kIncome = "income";
inline constexpr std::string_view kReceived = "received";
inline constexpr std::string_view kSent = "sent";
inline constexpr std::string_view kTransfer = "transfer";
inline constexpr std::string_view kInvest = "invest";
inline constexpr std::string_view kSave = "save";

enum class Direction { In, Out, None };

struct TxType {
    std::string_view type;
    std::string_view label;
    Direction direction;
    std::string_view defaultCategory;  // "" for none
    std::string_view help;             // "" for none
};

std::span<const TxType> txTypes();
// The table entry of `type`, or null when the type is unknown.
const TxType* findTxType(std::string_view type);
Direction directionOf(std::string_view type);
// The type's default category, "" when it has none or is unknown.
std::string_view defaultCategoryOf(std::string_view type);

}  // namespace oxbel::ledger
