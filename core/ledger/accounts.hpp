#pragma once
// Accounts: names, short codes, how a reference reads, and making new ones.
//
// Invariants:
// - Transactions refer to accounts by id; older data may hold a name instead, so every reader
//   accepts a reference that is not an id and shows it as it is.
// - Account names are unique in the ledger ignoring case and surrounding blanks (unique within
//   the bank when created under one); "Unassigned" is reserved for rows without an account.
// - Short codes are up to five capitals and digits; when two accounts share a name, the short
//   code tells them apart on screen.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::ledger {

using Accounts = std::vector<AccountPtr>;

// The letters and digits of `name`, the first five, in capitals; `fallback` when none.
std::string shortCodeOfName(std::string_view name, std::string_view fallback);
// The account's `short` when set, else the short code of its name.
std::string shortCodeOf(const Account& account, std::string_view fallback);

AccountPtr findAccount(const Accounts& accounts, std::string_view id);
// The account's name when `ref` is an id, else `ref` itself.
std::string accountName(const Accounts& accounts, std::string_view ref);
// As accountName, with " (SHORT)" added when another account has the same name.
std::string displayName(const Accounts& accounts, std::string_view ref);
// The transactions with every account reference replaced by its display name, for exports and
// reports; the records are copies for showing, never to be stored.
std::vector<TxPtr> displayCopy(const std::vector<TxPtr>& transactions, const Accounts& accounts);

// Names of accounts and banks follow the rule of every name in the ledger's lists (names.hpp), with
// room for a bank's full name.
inline constexpr std::size_t kLongestName = 100;

// The user's message, or none when the name may be used. `except` is the id of the account being
// renamed; `siblings` the accounts of the bank it is created under, when there is one.
std::optional<std::string> validateAccountName(std::string_view name, const Accounts& accounts,
                                               std::string_view except = {},
                                               const Accounts* siblings = nullptr);

// A new manual (or connected) account record, coloured by how many accounts exist.
AccountPtr newAccount(std::string_view id, std::string_view name, const Accounts& existing,
                      std::string_view type = "bank", std::string_view connectionId = {});

// The account a bank connection fills: the one already linked to it, else a new one named after
// the connection's label ("Bank" when empty), with " (2)", " (3)", ... added while taken.
struct ConnectionAccount {
    AccountPtr account;
    bool isNew = false;
};
ConnectionAccount accountForConnection(const Accounts& accounts, const json::Value& connection,
                                       std::string_view newId);

// The connection that belongs to this account alone, which goes when the account goes: none when
// the account has no connectionId, the connection is unknown or a "bankfeed", or another account
// shares it.
std::optional<json::Value> tokenConnectionOf(const Account& account, const Accounts& accounts,
                                             std::span<const json::Value> connections);

}  // namespace oxbel::ledger
