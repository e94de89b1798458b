#pragma once
// The dashboard's account cards: everyday accounts as bank cards, investing and savings accounts
// as deposit cards.
//
// Invariants:
// - An everyday card shows the current balance (the bank's live balance when it reports one); an
//   investing or savings card always shows the derived balance, what was deposited.
// - A card's fill is its bank group's colour and its ink is chosen for contrast; a credit card is
//   drawn in the dark card style instead, with its due status beneath.
// - Amounts and dates are formatted here; the page only draws.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"
#include "core/pairing/balances.hpp"

namespace oxbel::views {

struct AccountCard {
    std::string id;  // also the card's key in the row's saved order
    std::string name;
    std::string tag;
    std::string kind;  // "Debit", "Credit card", "Savings", "Investing"
    std::string style; // "credit" for the dark card style, else "fill"
    std::string fill;  // "" for a credit card
    std::string ink;   // "" for a credit card
    std::string balance;
    bool negative = false;
    std::string sub;
    std::string subTone;  // credit cards: "paid", "dueSoon" or "owing"; else ""
};

struct DepositCard {
    std::string id;
    std::string name;
    std::string tag;
    std::string color;
    std::string balance;
    bool negative = false;
};

struct AccountRows {
    std::vector<AccountCard> everyday;
    double totalBalance = 0;  // the everyday cards' balances, summed in cents
    std::vector<DepositCard> trading;  // the row is shown only when there is one
};

// `derived`: the accounts' derived balances (pairing::balances, or the dashboard's scan).
AccountRows accountRows(const ledger::LedgerData& ledger, const pairing::BalanceMap& derived,
                        std::string_view today, std::string_view dateFormat);

}  // namespace oxbel::views
