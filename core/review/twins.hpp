#pragma once
// Twins: bank rows that a feed delivers and the user had already typed in by hand.
//
// Invariants:
// - A bank row whose bank identity (upId or bankTxId) the ledger already holds was imported
//   before: it is skipped, never paired and never added again.
// - Only rows the user typed (no bank identity) can be a twin, and each at most once. A twin is
//   in the same real account (never "Unassigned"), the same direction and the same cents, at
//   most kTwinWindowDays apart. Among several the closest date wins, then the higher description
//   score; on a full tie the first in the ledger's order stays, so the answer is stable.
// - The score and the confidence are worked out here only; the dialog and the automatic merge
//   read them from the pair.

#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::review {

inline constexpr int kTwinWindowDays = 3;

enum class Confidence { High, Medium, Low };
std::string_view confidenceName(Confidence confidence);  // "high", "medium", "low"

struct TwinPair {
    ledger::TxPtr incoming;  // the bank's row
    ledger::TxPtr manual;    // the row the user typed
    double score = 0;        // description score, 0 to 1
    int dayGap = 0;
    Confidence confidence = Confidence::Low;
};

struct Twins {
    std::vector<TwinPair> pairs;         // high first, then by score, highest first
    std::vector<ledger::TxPtr> fresh;    // bank rows without a twin, in the order they came
    std::size_t alreadyImported = 0;     // bank rows skipped: their identity is in the ledger
};

// The share of distinct words two descriptions have in common, after dropping punctuation,
// numbers of two or more digits and the words banks add (pty, ltd, visa, eftpos, ...): the words
// in both over the words in either, 0 when either has none.
double descriptionScore(std::string_view a, std::string_view b);

// Same day or a day apart with a score of at least 0.34 is high; same day, or up to three days
// apart with that score, medium; anything else low.
Confidence confidenceOf(int dayGap, double score);

Twins findTwins(const std::vector<ledger::TxPtr>& incoming, const std::vector<ledger::TxPtr>& transactions);

}  // namespace oxbel::review
