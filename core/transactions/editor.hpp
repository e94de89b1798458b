#pragma once
// The transaction editor's rules: the form's starting values, what changing its type or category
// does, the validation messages, and saving.
//
// Invariants:
// - The page sends the form as typed; every rule, message and default is decided here.
// - A bank-locked row keeps the bank's amount, date, description, account and direction whatever
//   the form says: saving takes those from the stored row, and a type of the other direction is
//   refused as the stored type, so a tampered request changes none of them.
// - The amount is read by money::readTypedAmount, the reader of every amount field, and refused
//   with its message.
// - Saving an edit merges the form into the stored record, so members the form does not know
//   (bank identity, pair, review message, card, zone, members of later versions) survive it.

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::transactions {

inline constexpr std::string_view kNoDate = "Missing date.";
inline constexpr std::string_view kNoDescription = "Missing description.";
inline constexpr std::string_view kNoTransferAccounts = "Select both From and To accounts.";
inline constexpr std::string_view kSameTransferAccounts = "From and To must be different.";
inline constexpr std::string_view kNoTradingAccount =
    "Select a trading account. Add one with type \"investment\" in Settings.";
inline constexpr std::string_view kReceiptStillReading = "The receipt is still being read. Save again in a moment.";
inline constexpr std::string_view kNoSavingsAccount =
    "Select a savings account. Add one in Investments \u2192 Savings Accounts.";

struct TxForm {
    std::string editId;  // "" when adding
    std::string type;
    std::string amount;  // as typed
    std::string date;
    std::string description;
    std::string category;  // "" for no category
    std::string profile;
    bool deductible = false;
    std::string notes;
    std::string receipt;  // a stored reference, or ""
    std::string account;
    std::string fromAccount;
    std::string toAccount;
};

// The form read from the page's object; members of the wrong kind read as empty.
TxForm formFromJson(const json::Value& v);
json::Value formToJson(const TxForm& form);

// The category a new expense takes: the first category of the ledger that is none of
// Investments, Savings, Transfer and Income, else "Food & Drink".
std::string defaultExpenseCategory(const json::Value& settings);

TxForm newForm(const ledger::LedgerData& ledger, std::string_view today);
// The form for an existing row; none when there is no such row.
std::optional<TxForm> editForm(const ledger::LedgerData& ledger, std::string_view id);

TxForm changeType(const ledger::LedgerData& ledger, TxForm form, std::string_view type);
TxForm changeCategory(TxForm form, std::string_view category);

// The stored row the form edits: null for a new row, and for an edit of a row no longer there.
// It is a walk of every row: a save looks it up once and hands it to the forms below that take it.
ledger::TxPtr editedRow(const ledger::LedgerData& ledger, const TxForm& form);

// The first message that refuses the form, in the editor's order; none when it may be saved.
// The form is checked as it will be saved (bank-locked fields from the stored row, `editedRow`).
std::optional<std::string> validateForm(const ledger::LedgerData& ledger, const TxForm& form);
std::optional<std::string> validateForm(const ledger::TxPtr& stored, const TxForm& form);

struct Saved {
    ledger::LedgerPtr document;
    std::string id;
    ledger::TxPtr row;  // as written (the document holds it)
    bool unpaired = false;  // an edited paired row changed its cents: the pair check will part them
};

// Saves the form (new rows get `newId`). A refusal is the validation message; an edit of a row
// that is no longer there is refused too.
Result<Saved> saveForm(const ledger::LedgerPtr& ledger, const TxForm& form, std::string_view newId);
// The same with the form's `editedRow` in `ledger` already looked up.
Result<Saved> saveForm(const ledger::LedgerPtr& ledger, const ledger::TxPtr& stored, const TxForm& form,
                       std::string_view newId);

// The form after "Save and add another": type, date, account and profile stay; amount,
// description, notes, receipt and deductible are cleared; an expense goes back to the default
// expense category.
TxForm anotherForm(const ledger::LedgerData& ledger, const TxForm& saved);

// The toast after a save (`another`: "Save and add another" on a new row).
std::string savedToast(const TxForm& form, const Saved& saved, bool another);

// The row `id` filed under `profile` at once (the "Unassigned" pill's menu). Refused when the
// row is gone or the profile is not one of the ledger's (nor "Unassigned"); the same document
// when nothing changes.
Result<ledger::LedgerPtr> assignProfile(const ledger::LedgerPtr& ledger, std::string_view id,
                                        std::string_view profile);
// Every row of `ids` that the ledger holds filed under `profile` in one change (the tax screen's
// "assign all to"); refused as above when the profile is not one of the ledger's.
Result<ledger::LedgerPtr> assignProfile(const ledger::LedgerPtr& ledger, const std::vector<std::string>& ids,
                                        std::string_view profile);

}  // namespace oxbel::transactions
