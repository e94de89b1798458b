#pragma once
// What sort of account an account is, read from its stored `type` and `kind`.
//
// Invariants:
// - Everyday accounts (neither trading nor savings) make up the total balance; money moved into a
//   trading or savings account shows as invested or saved instead.
// - Older data may hold "invest" where newer data writes "investment"; both read as trading.
// - An account is connected when a bank feed fills it (connectionId or bankAccountId); a connected
//   account's rows come from the bank and are not edited by hand.

#include <span>
#include <string_view>

#include "core/ledger/records.hpp"

namespace oxbel::ledger {

enum class AccountKind { Debit, Credit, Save, Invest };

struct AccountKindInfo {
    AccountKind kind;
    std::string_view value;       // "debit", "credit", "save", "invest"
    std::string_view label;
    std::string_view storedType;  // "bank", "save", "investment"
    std::string_view storedKind;  // "debit", "credit", or "" for null
};

std::span<const AccountKindInfo> accountKinds();
const AccountKindInfo& kindInfo(AccountKind kind);
// A kind value from the page; anything not in the table counts as debit.
AccountKind kindFromValue(std::string_view value);
AccountKind kindOf(const Account& account);

bool isTradingType(std::string_view type);
bool isEveryday(const Account& account);
bool isConnected(const Account& account);

// The sentence shown under an account's type.
std::string_view accountDescription(const Account& account);

// The badge colours accounts take in turn.
std::span<const std::string_view> accountPalette();
// Badge colour of a new account, given how many accounts exist already.
std::string_view paletteColor(std::size_t existingAccounts);

}  // namespace oxbel::ledger
