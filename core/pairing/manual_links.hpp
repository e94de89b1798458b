#pragma once
// Transfer links made and removed by hand, as the transactions screen offers them: the checks a
// user's choice must pass and what the user is told.
//
// Invariants:
// - Two rows may be linked by hand exactly when they are pairable (isPairable); a row may be
//   unlinked exactly when it is one side of a pair. The change itself is linkManually or unlink.
// - A refusal says what a transfer needs, so the user can pick another row.

#include <optional>
#include <string>
#include <string_view>

#include "core/ledger/records.hpp"

namespace oxbel::pairing {

inline constexpr std::string_view kLinkedByHand = "Linked as a transfer, so it is left out of income and spending.";
inline constexpr std::string_view kUnlinked = "Transfer link removed. Stored classifications apply again.";

// Why `a` and `b` cannot be linked by hand as one transfer; none when they may.
std::optional<std::string> manualLinkProblem(const ledger::Transaction& a, const ledger::Transaction& b);

// Why `tx`'s transfer link cannot be removed; none when it is one side of a pair.
std::optional<std::string> unlinkProblem(const ledger::Transaction& tx);

}  // namespace oxbel::pairing
