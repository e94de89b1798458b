#pragma once
// The plan as the app's own ledger, for benchmarks and tests that need records rather than files.
//
// Invariants:
// - A pure function of the plan: the same plan gives the same records, ids and stamps included.
// - One transaction per statement row, in the plan's day order, its amount the row's cents:
//   spending is an expense filed under its merchant's category ("" for merchants never filed),
//   income is income, a refund is money received, and the two legs of a transfer are a sent and
//   a received transaction linked as a matched transfer pair.
// - One bank account per planned account, cards as credit accounts; the settings are the
//   defaults.

#include <cstddef>
#include <string>

#include "core/ledger/records.hpp"
#include "tools/generate_ledger/ledger_plan.hpp"

namespace generator {

// "cba-everyday": the account's statement file without its extension.
std::string accountId(std::size_t account);

oxbel::ledger::LedgerPtr ledgerOf(const Plan& plan);

}  // namespace generator
