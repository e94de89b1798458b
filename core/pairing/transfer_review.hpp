#pragma once
// The transfer review: the likely transfers between two of the user's accounts, offered to be
// linked as pairs after an import or a bank sync.
//
// Invariants:
// - Opened for a set of new rows, the review offers only pairs that involve one of them, so an
//   import never asks again about pairs the user already left unlinked.
// - Rows the user typed (or imported before rows were marked) are counted only when asked for:
//   nothing says they came from a bank, so the review says how many it left out.
// - Linking is one change: the selected pairs become matched pairs, and pairs whose legs stopped
//   being pairable in the meantime are left alone.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/base/result.hpp"
#include "core/ledger/records.hpp"
#include "core/pairing/transfer_pairing.hpp"

namespace oxbel::pairing {

struct ReviewOptions {
    int dayWindow = 3;                          // 3, 7, 14 or 30
    bool includeTyped = false;                  // count rows of any origin
    std::unordered_set<std::string> newIds;     // when not empty, pairs must involve one of them
};

// "Match within" accepts these windows only, and says so to any other.
bool isReviewWindow(int days);
inline constexpr std::string_view kNotAReviewWindow = "Match within 3, 7, 14 or 30 days.";

std::vector<Candidate> reviewCandidates(const std::vector<ledger::TxPtr>& transactions,
                                        const ReviewOptions& options);

struct ReviewLine {
    std::string out;  // "Out: Expense · 3 Mar 2025 · Everyday · To saver · −$120.00"
    std::string in;   // "In: Received · ... · +$120.00"
    std::string gap;  // "same day" or "2d apart"
};

// The candidate's two lines, dates in `dateFormat` and accounts by display name.
ReviewLine reviewLine(const Candidate& candidate, const std::vector<ledger::AccountPtr>& accounts,
                      std::string_view dateFormat);

// The note when nothing is offered but `hidden` pairs would be with typed rows counted.
std::string hiddenPairsNote(std::size_t hidden);

// "Linked 2 transfers · excluded from income and spending".
std::string linkToast(std::size_t linked);

// A ledger with transfers linked as matched pairs, and how many pairs that was.
struct LinkedTransfers {
    ledger::LedgerPtr ledger;
    std::size_t pairs = 0;
};

// The chosen pairs linked in one change; refused when none of them can be linked any more.
Result<LinkedTransfers> linkChosen(const ledger::LedgerPtr& ledger, const std::vector<Candidate>& chosen);

// Every candidate within `dayWindow` days among the rows a bank or a statement brought in,
// linked in one change (the headless sweep).
LinkedTransfers linkAllTransfers(const ledger::LedgerPtr& ledger, int dayWindow);

}  // namespace oxbel::pairing
