#pragma once
// Rules about one transaction that screens and imports share.
//
// Invariants:
// - A transaction's bank identity is "upId:<upId>", else "bankTxId:<bankTxId>", else none. A row
//   with one is bank-locked: amount, date, description, account and direction are the bank's, so
//   its type may change only within its direction.
// - A bank-locked row may be deleted only once its account is no longer connected; otherwise the
//   next feed would bring it straight back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/ledger/types.hpp"

namespace oxbel::ledger {

std::optional<std::string> bankIdentity(const Transaction& tx);
bool isBankLocked(const Transaction& tx);

// Types the editor offers: bank-locked rows the types of their direction (none for a row
// without one), other rows all seven; in table order.
std::vector<const TxType*> typesOffered(const Transaction& tx);

// Whether the row may be deleted. `accounts` null means the caller could not give them (not
// deletable); `connections` (the list of connections) null means they were not given.
bool isDeletable(const Transaction& tx, const std::vector<AccountPtr>* accounts,
                 const json::Value* connections);

// True when the row's account or fromAccount is `ref`, or its toAccount is and it is not a save
// (a save's toAccount names a savings account, not an account of the ledger).
bool touchesAccount(const Transaction& tx, std::string_view ref);

// A leg taken out of its pair: money in becomes received, money out sent, pair fields removed,
// not deductible; the review message is set when one is given.
TxPtr dissolveLeg(const TxPtr& tx, std::optional<std::string_view> message = std::nullopt);

}  // namespace oxbel::ledger
