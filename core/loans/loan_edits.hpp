#pragma once
// Adding, editing and deleting loans in the ledger's `loans` collection.
//
// Invariants:
// - A loan is stored as the form held it: every field a text, exactly as typed; nothing is
//   validated, since a loan with a missing amount simply does not clear.
// - Editing sets the form's fields on the stored record, so members the form does not show
//   (a typed repayment, a balloon, members of a later version) survive.
// - A form whose id names no stored loan (it was deleted meanwhile) is added as a new loan.

#include <array>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::loans {

// The form's fields, in the order a new loan stores them.
inline constexpr std::array<std::string_view, 10> kFormFields{
    "name", "kind", "principal", "annualRate", "freq", "termYears", "startDate", "extra", "upfrontFees", "periodicFees"};

// A new form's values for `today`.
json::Value newLoanForm(std::string_view today);

struct SavedLoan {
    ledger::LedgerPtr ledger;
    std::string id;
    bool edited = false;
};

// The ledger with the form saved; `newId` names a loan that is added. A field that is present
// but not a text is refused with a message naming it.
Result<SavedLoan> saveLoan(const ledger::LedgerPtr& ledger, const json::Value& form, std::string_view newId);

// The stored loan with this id, or null.
ledger::RecordPtr findLoan(const ledger::LedgerData& ledger, std::string_view id);

// The loan's name, or its kind's label when it has none.
std::string loanTitle(const json::Value& loan);

}  // namespace oxbel::loans
