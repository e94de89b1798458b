#pragma once
// Changing the ledger's profiles (`customProfiles`) and the tax settings kept beside them.
//
// Invariants:
// - The first change to a ledger that still uses the default profiles copies the defaults into
//   `customProfiles`, so the profile being changed is one of a list the user now owns.
// - A profile's transactions follow it: renaming moves them to the new name, deleting hands them
//   back to "Unassigned"; nothing else about a transaction changes, and no transaction is removed.
//   Rows without a profile are "Personal" rows (profileOf), so they move when "Personal" is renamed
//   and count, and go back to "Unassigned", when it is deleted.
// - Profile names are unique ignoring case and surrounding blanks, so two entries never read alike
//   in a menu; "Unassigned" is never a profile.
// - `hospitalCover` is held unless it is stored as false.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::ledger {

struct ProfileForm {
    std::string name;
    std::string color;    // "#rrggbb"
    std::string taxType;  // "salary" or "business"
};

// The ledger with the profile once called `oldName` ("" for a new one) saved from the form: the
// entry replaced in place (members it does not know kept), or appended. `ledger` itself when the
// trimmed name is empty; the user's message when the form is refused.
Result<LedgerPtr> saveProfile(const LedgerPtr& ledger, std::string_view oldName, const ProfileForm& form);

// How many transactions belong to the profile.
std::size_t profileRowCount(const LedgerData& ledger, std::string_view name);
// The confirmation asked before deleting a profile with `rows` transactions.
std::string deleteProfileQuestion(std::string_view name, std::size_t rows);
// The ledger without the profile, its transactions back to "Unassigned"; `ledger` itself when there
// is no such profile.
LedgerPtr deleteProfile(const LedgerPtr& ledger, std::string_view name);

bool holdsHospitalCover(const json::Value& settings);
LedgerPtr withHospitalCover(const LedgerPtr& ledger, bool held);

}  // namespace oxbel::ledger
