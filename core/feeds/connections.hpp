#pragma once
// The ledger's bank connections (`apiConnections`): their records, the credentials kept apart from
// them, and the marks that say how far a connection has been read.
//
// Invariants:
// - Credentials (a JSON object of the connection's field values) live only in the device's
//   secret store under `credentialName(id)`; the ledger, a backup and a sync never hold them.
//   A missing or unreadable entry reads as an empty object.
// - A stored secret is shown only masked: at most its last four characters are shown.
// - A connection's last-synced mark moves only once the rows read up to it are in the ledger. A
//   run that brings rows leaves its mark as the connection's pending mark (`pendingSync`); the
//   pending mark becomes the last-synced one once the connection's review notice is gone (its
//   rows applied). A failed run moves neither mark.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::feeds {

inline constexpr std::string_view kCredentialPrefix = "oxbel_conn_creds_";
inline constexpr std::string_view kReviewKeyPrefix = "import-review:";

std::string credentialName(std::string_view connectionId);
// The stored text as the credentials object; {} when absent or not a JSON object.
json::Value readCredentials(const std::optional<std::string>& stored);
// "••••" and the last four characters; "••••••••" for short text; "—" for none.
std::string maskedSecret(std::string_view secret);

// The review notice's key for the connection's rows.
std::string reviewKey(std::string_view connectionId);

// The connection `id` of the settings' `apiConnections`, or none.
std::optional<json::Value> connectionById(const json::Value& settings, std::string_view id);
// The settings with the connection `id` given `key` = `value`; the settings themselves when it
// is not there.
json::Value withConnectionMember(const json::Value& settings, std::string_view id, std::string_view key,
                                 json::Value value);
json::Value withConnectionAdded(const json::Value& settings, json::Value connection);

// The "Add API connection" form's message, or none when the connection may be saved.
std::optional<std::string> tokenConnectionProblem(std::string_view label, std::string_view token);
// A new Up token connection record.
json::Value upConnection(std::string_view id, std::string_view label);

// The ledger after a run of connection `id` read up to `mark`: with `rowsPending` the mark waits
// as `pendingSync`; without, it becomes the last-synced mark at once.
ledger::LedgerPtr withRunMark(const ledger::LedgerPtr& ledger, std::string_view id, std::string_view mark,
                              bool rowsPending);
// The ledger with every pending mark whose connection has no review notice left made the
// last-synced mark; `ledger` itself when none is due. `reviewOpen(connectionId)` says whether
// that connection's notice is still there.
template <typename ReviewOpen>
ledger::LedgerPtr settlePendingMarks(const ledger::LedgerPtr& ledger, ReviewOpen reviewOpen);
ledger::LedgerPtr settleMark(const ledger::LedgerPtr& ledger, std::string_view id);

template <typename ReviewOpen>
ledger::LedgerPtr settlePendingMarks(const ledger::LedgerPtr& ledger, ReviewOpen reviewOpen) {
    ledger::LedgerPtr out = ledger;
    for (const json::Value& c : ledger->settings["apiConnections"].asArray())
        if (c["pendingSync"].isString() && !reviewOpen(c["id"].asString())) out = settleMark(out, c["id"].asString());
    return out;
}

// How often the feed event check runs (and how long the focus waits after the last one).
inline constexpr std::int64_t kFeedCheckEveryMs = 30LL * 60 * 1000;
// The device's note of the newest feed event it has told the user about.
inline constexpr std::string_view kFeedSeenKey = "oxbel_feed_seen_at";
// True when `at` is a readable time and `seen` is absent, unreadable or earlier.
bool isNewFeedEvent(std::string_view at, const std::optional<std::string>& seen);

// The rows the review notice of a connection should now offer: the earlier offer's rows and the
// newly read ones (a newer copy of a bank id replacing the older), without rows whose bank id the
// ledger already holds.
std::vector<json::Value> rowsToReview(std::span<const json::Value> offered, std::span<const json::Value> read,
                                      const ledger::LedgerData& ledger);
// The "import-review" notice's data for those rows.
json::Value reviewNoticeData(std::string_view connectionId, std::vector<json::Value> rows);

}  // namespace oxbel::feeds
