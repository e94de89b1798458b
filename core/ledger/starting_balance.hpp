#pragma once
// The balance an account starts from, as typed in the account editor.
//
// Invariants:
// - A starting balance is whole cents of at most $1,000,000,000,000 either way, true on a day
//   that is not in the future (or before every transaction when no day is given).
// - A connected account's balance comes from the bank: it is never typed, and becoming connected
//   resets the starting balance to 0 with no day.

#include <optional>
#include <string>
#include <string_view>

#include "core/ledger/records.hpp"

namespace oxbel::ledger {

struct StartingBalance {
    double balance = 0;
    std::string balanceDate;  // "" for none
    friend bool operator==(const StartingBalance&, const StartingBalance&) = default;
};

struct StartingBalanceReading {
    std::optional<StartingBalance> value;
    std::string error;     // the user's message when value is none
    bool missing = false;  // the error is that a required balance was left empty
};

// Reads the typed balance (blanks, "$" and "," ignored) and day (dd/mm/yyyy; "" for none).
StartingBalanceReading readStartingBalance(std::string_view balanceText, std::string_view dateText,
                                           std::string_view today, bool required);

// The starting balance of an account that is connected after an edit: its own when it was
// connected before, else 0 with no day. `before` is null for a new account.
StartingBalance connectedStartingBalance(const Account* before);

}  // namespace oxbel::ledger
