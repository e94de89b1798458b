#pragma once
// What a new ledger holds, and what a loaded ledger gets for anything it lacks.
//
// Invariants:
// - Every settings key a rule reads has a default here, so readers never meet a missing key in a
//   ledger that went through `withDefaults`.
// - The starting accounts go only to a ledger with no account list at all; a ledger whose list is
//   empty (the user deleted every account) stays empty.

#include <cstdint>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::ledger {

inline constexpr int kSchemaVersion = 5;

// The settings blob of a new ledger (every default key except the collections and `_deleted`).
json::Value defaultSettings();

// CBA, Up Bank, Cash, Tiger Trade and Moomoo, each with a new id made at `nowMs`.
std::vector<AccountPtr> startingAccounts(std::int64_t nowMs, ports::RandomSource& random);

LedgerPtr newLedger(std::int64_t nowMs, ports::RandomSource& random);

// The ledger with missing collections empty (the starting accounts when `accounts` is missing)
// and missing settings keys set to their defaults, after the keys it has; the ledger itself when
// nothing was missing.
LedgerPtr withDefaults(const LedgerPtr& ledger, std::int64_t nowMs, ports::RandomSource& random);

}  // namespace oxbel::ledger
