#pragma once
// The dashboard's profile cards: what each side of the user's life has kept, all time and this
// month.
//
// Invariants:
// - A transaction without a profile belongs to "Personal".
// - Balances count money in and out that counts (transfers between own accounts do not), summed
//   in whole cents.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ledger/categories.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

inline constexpr std::string_view kDefaultProfileColor = "#60a5fa";

// The profile's colour, "#60a5fa" when it has none or is not in the list.
std::string profileColor(std::string_view name, const std::vector<ledger::Profile>& profiles);

struct ProfileCard {
    std::string name;   // also the card's key in the row's saved order
    std::string color;
    std::int64_t balanceCents = 0;
    std::string balance;  // signed, with cents
    bool negative = false;
    std::string sub;      // "+$120.00 this month · 14 tx"
};

// One card per profile of `profiles`, in their order, from each profile's all-time balance in
// cents (see scanLedger) and this month's rows.
std::vector<ProfileCard> profileCards(const std::unordered_map<std::string, std::int64_t>& balanceCents,
                                      const std::vector<ledger::TxPtr>& thisMonth,
                                      const std::vector<ledger::Profile>& profiles);

// Counted money in as positive cents, counted money out as negative, anything else 0.
std::int64_t countedFlowCents(const ledger::Transaction& tx);

}  // namespace oxbel::views
