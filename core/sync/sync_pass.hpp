#pragma once
// What a sync pass decides without the network: the merge of this device's ledger with the cloud's
// copy, the fingerprint that tells whether anything changed since the last pass, which pass runs
// next, and the texts the account card shows about it.
//
// Invariants:
// - A pass never loses an edit: the merge keeps, per record, the version with the later
//   `updatedAt` (a deletion wins a tie), so a deletion made on either device is never undone by
//   the other and the two copies converge after each has pushed once.
// - `owesPush` is false only when the cloud already holds everything this copy holds: a pull
//   that owes nothing leaves the fingerprint as it was, and the loop pushes only when it moves.
// - The fingerprint depends only on ids and version times (records, deletion marks, settings),
//   never on the order of records or their contents, so it is equal for two copies that hold the
//   same versions. It sums hashes of those texts instead of sorting them: one pass, no sort,
//   about 10 ms at 100,000 records.
// - Of two waiting passes a full "sync" always wins over a "pull": a pull never hides a push.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/cloud/cloud_error.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/random_source.hpp"
#include "core/records/merge.hpp"

namespace oxbel::sync {

inline constexpr std::string_view kLastSyncPreference = "oxbel_last_sync";
inline constexpr std::string_view kLocked = "Oxbel is locked. Enter your password to sync.";
inline constexpr std::string_view kNotSignedIn = "Not signed in.";

struct PassMerge {
    records::MergeForm merged;  // what goes up, deletion marks as records
    ledger::LedgerPtr stored;   // the same in stored form
    std::array<records::MergeCounts, 6> counts;
    bool owesPush = false;
    // `stored` holds anything the local document did not: another record object, deletion mark
    // or settings blob. When false, applying the result would change nothing.
    bool changesLocal = true;
};

// The local document (stored form) prepared for exchange and merged with the cloud's copy.
PassMerge mergeWithCloud(const ledger::LedgerPtr& local, const records::MergeForm& cloud, std::string_view now,
                         ports::RandomSource& random);
// The same, with the local document already prepared (`prepared` is `forPush(local, …)`).
PassMerge mergeWithCloud(const ledger::LedgerPtr& local, const records::MergeForm& prepared,
                         const records::MergeForm& cloud, std::string_view now);

// The local document prepared for a push: deletion marks inlined, ids and times filled in.
records::MergeForm forPush(const ledger::LedgerPtr& local, std::string_view now, ports::RandomSource& random);

// Whether two documents in stored form hold the very same record objects, deletion marks and
// settings blob (compared by identity, so a copy of equal contents counts as different).
bool sameRecords(const ledger::LedgerData& a, const ledger::LedgerData& b);

// The texts "<collection><id><updatedAt>" per record, "x<id><deletedAt>" per deletion mark and
// "settings<settingsUpdatedAt>", as their count and two 64-bit sums of their hashes.
std::string fingerprint(const ledger::LedgerData& document);

enum class PassKind { Pull, Sync };
// The one waiting pass after `requested` arrives while a pass runs and `waiting` is held.
PassKind followUp(std::optional<PassKind> waiting, PassKind requested);

// "Synced · <added> added, <updated> updated, <pushed> pushed", with " · " and the receipt line
// (without its "Receipts · " and full stop) when there is one.
std::string syncedToast(const std::array<records::MergeCounts, 6>& counts, std::size_t pushed,
                        const std::optional<std::string>& receiptLine);
// The toast for a failed manual pass.
std::string syncFailureText(const cloud::CloudError& error);
// "Last synced <local date and time>" or "Not synced yet".
std::string lastSyncedText(const std::optional<std::string>& lastSync);

}  // namespace oxbel::sync
