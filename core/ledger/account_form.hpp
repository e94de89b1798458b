#pragma once
// Saving the account editor: the typed form checked and written into the ledger.
//
// Invariants:
// - The checks run in the order the user reads the form: the bank, the name (unique within the
//   bank), the due day, then the starting balance; the first failure is the one message shown and
//   the ledger is left as it was.
// - A connected account's starting balance comes from the bank, so the typed one is ignored and
//   the stored one kept.
// - A saved account always belongs to the bank the user chose: it is moved there (taking the
//   bank's bubble and colour) when it was grouped elsewhere.

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::ledger {

// The editor's fields as typed.
struct AccountForm {
    std::string id;           // the account edited; "" for a new one
    std::string bankId;       // the chosen bank group; "" when none is chosen
    std::string name;
    std::string note;
    std::string kind;         // a kind value ("debit", "credit", "save", "invest")
    std::string dueDay;       // credit cards; "" for none
    std::string balance;
    std::string balanceDate;  // dd/mm/yyyy; "" for none
};

struct SavedAccount {
    LedgerPtr ledger;
    std::string accountId;
    std::string bankId;
};

// A typed due day: the day of the month 1 to 31, none when blank, or the user's message.
Result<std::optional<int>> readDueDay(std::string_view typed);

// `today` is YYYY-MM-DD; `newId` the id a new account takes.
Result<SavedAccount> saveAccountForm(const LedgerPtr& ledger, const AccountForm& form,
                                     std::string_view today, std::string_view newId);

}  // namespace oxbel::ledger
