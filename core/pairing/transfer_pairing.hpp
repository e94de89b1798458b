#pragma once
// Transfer pairs: money leaving one of the user's accounts and arriving in another, counted once.
//
// Invariants:
// - A pair is two transactions sharing transferPairId "tp_<out id>_<in id>"; both legs drop out of
//   income and spending. The pair check keeps every pair honest: exactly two legs, both intact,
//   in different accounts (two "Unassigned" legs may pair), opposite directions, equal cents. A
//   pair that breaks one of these is dissolved and both legs carry a review message.
// - Amounts are compared in whole cents; day gaps are whole days between calendar dates.
// - Every operation returns the very same list (and the same record objects) when it changes
//   nothing, so stamping and saving see only real changes.
// - Rows a bank sends again are matched by their bank identity; what the user set on the held row
//   (category, profile, notes, receipt, pairing) survives the bank's update.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::pairing {

inline constexpr std::string_view kDirectionChanged =
    "The bank changed direction. Review this classification.";
inline constexpr std::string_view kPartnerMissing =
    "Transfer partner missing or changed. Review this movement.";
inline constexpr std::string_view kAmountsDiffer =
    "The two sides were different amounts, so they are not one transfer. Review this movement.";

// Well formed enough to be a transfer leg: id, a real account (or "Unassigned" when allowed), a
// type with a direction, an amount above 0, a real calendar date, and a status that is none of
// "reversed", "cancelled", "deleted".
bool isIntact(const ledger::Transaction& tx, bool allowUnassigned = false);
// Both intact and unpaired, different ids and accounts, equal cents, opposite directions.
bool isPairable(const ledger::Transaction& a, const ledger::Transaction& b);
// A row a bank or a statement brought in (bank identity or importedFrom).
bool isProviderRow(const ledger::Transaction& tx);
// Whole days between two real dates, none when either is not one.
std::optional<std::int64_t> dayGap(std::string_view a, std::string_view b);

struct Candidate {
    ledger::TxPtr out;
    ledger::TxPtr in;
    std::int64_t gap = 0;
};
struct CandidateOptions {
    int dayWindow = 3;
    bool providerOnly = true;
};
// For each money-out row in list order, the unused money-in row with the same cents in another
// account and the smallest gap within the window (the first met wins a tie).
std::vector<Candidate> transferCandidates(const std::vector<ledger::TxPtr>& transactions,
                                          const CandidateOptions& options = {});

// Marks each candidate whose legs (looked up by id) are still pairable as a pair, "matched" or
// "manual".
ledger::Collection<ledger::Transaction> markPairs(
    const ledger::Collection<ledger::Transaction>& transactions,
    const std::vector<Candidate>& candidates, bool manual = false);
// The two rows as a manual pair when they are pairable; otherwise the same list.
ledger::Collection<ledger::Transaction> linkManually(
    const ledger::Collection<ledger::Transaction>& transactions, std::string_view idA,
    std::string_view idB);
// The other rows pairable with `tx`, nearest date first (ties keep their order).
std::vector<ledger::TxPtr> linkChoices(const ledger::Transaction& tx,
                                       const std::vector<ledger::TxPtr>& others);
// Every row of the pair loses transferPairId and transferPairMode; types stay.
ledger::Collection<ledger::Transaction> unlink(
    const ledger::Collection<ledger::Transaction>& transactions, std::string_view pairId);

// Broken pairs dissolved with their message (see the header's invariants).
ledger::Collection<ledger::Transaction> pairCheck(
    const ledger::Collection<ledger::Transaction>& transactions);
// The same for `transactions` made from `checked`, a list that passed the check: only the pairs
// of rows that differ between the two are judged (the rest stand as they stood), so an edit of
// one row costs a walk of pointers, and a walk of the pair ids only when it touches a pair.
ledger::Collection<ledger::Transaction> pairCheckSince(
    const ledger::Collection<ledger::Transaction>& checked,
    const ledger::Collection<ledger::Transaction>& transactions);

struct Reconciled {
    std::vector<ledger::TxPtr> updates;  // changed versions of held rows
    std::vector<ledger::TxPtr> fresh;    // rows not held yet
};
Reconciled reconcileBankRows(const std::vector<ledger::TxPtr>& current,
                             const std::vector<ledger::TxPtr>& incoming);

}  // namespace oxbel::pairing
