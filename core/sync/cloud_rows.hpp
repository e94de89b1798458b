#pragma once
// The ledger as the cloud holds it: one `records` row per record (live or deleted) and one
// `user_settings` row, each record's remainder sealed under the account's data key.
//
// Invariants:
// - A row's `id`, `collection`, `updated_at` and `deleted_at` travel in the clear (the server
//   orders and filters by them); everything else of a record is sealed. A remainder with no
//   members (a deletion mark) is stored as a plain empty object, so deletions cost no cipher.
// - Reading a row back gives the same record: its sealed members plus `id`, `updatedAt` and, when
//   set, `deletedAt`. Times are normalised to the ledger's own form ("…T09:30:00.000Z") whatever
//   offset or precision the server wrote, so a round trip never moves a version and never makes
//   the merge believe a record changed.
// - Rows of a collection this version does not know are skipped, never an error: another version
//   of the application may have written them, and they stay in the cloud untouched.
// - A `data` that is not a sealed payload (rows written before encryption) is used as it is.
// - Sealing and opening are handed in, so these rules need no key and no network.
// - A row is opened unless this device's copy already holds its very version (id, collection,
//   `updatedAt`, deleted or not) and its sealed `data` is a payload this device has seen open
//   under the key in use (`OpenedRows`): the merge keeps the local record of an equal version
//   whatever the row holds, so such a row stands for the local record unopened. Any other payload
//   (another device's write, a damaged row, a key reset elsewhere) is opened, and fails the read
//   as before when it does not open.

#include <cstddef>
#include <functional>
#include <span>
#include <optional>
#include <string>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/records/tombstones.hpp"

namespace oxbel::sync {

inline constexpr std::size_t kPushSlice = 500;
inline constexpr std::string_view kRecordColumns = "id, collection, data, updated_at, deleted_at";
// The unique column the records are read in pages by.
inline constexpr std::string_view kRecordKey = "id";
inline constexpr std::string_view kSettingsColumns = "data, updated_at";

using Seal = std::function<json::Value(const json::Value& plain)>;
using Open = std::function<Result<json::Value>(const json::Value& sealed)>;

// An ISO-8601 time read as a moment and written in the ledger's form, UTC with milliseconds:
// "+00:00", "+1000", a space for "T", a missing zone (UTC) and any number of fraction digits are
// read; anything else is none.
std::optional<std::string> normaliseTime(std::string_view text);

// Per record id, a digest of the sealed `data` last seen open (read and opened, or sealed and
// written) under one key. Whoever holds it forgets it when the key or the user changes.
class OpenedRows {
public:
    // A digest of a sealed payload's IV and ciphertext; none for a `data` that is not sealed.
    static std::optional<std::uint64_t> digestOf(const json::Value& data);
    bool seen(std::string_view id, std::uint64_t digest) const;
    void remember(std::string_view id, std::uint64_t digest);
    // Remembers the sealed `data` of each of `rows` (as `recordRows` builds them).
    void rememberRows(std::span<const json::Value> rows);
    void clear() { digests_.clear(); }

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::uint64_t, TextHash, std::equal_to<>> digests_;
};

// The `records` rows of a document in merge form, in collection order, each record's remainder
// sealed by `seal`; a record without `updatedAt` is dated `pushTime`.
std::vector<json::Value> recordRows(const records::MergeForm& document, std::string_view pushTime, const Seal& seal);
// The `user_settings` row: the settings blob sealed, dated by `settingsUpdatedAt` or `pushTime`.
json::Value settingsRow(const ledger::LedgerData& document, std::string_view pushTime, const Seal& seal);

// The cloud's copy in merge form, from its `records` rows and its `user_settings` row (none when
// there is no row). A row holding a version `local` (merge form) has, under a payload `opened`
// has seen, is the local record; every other row is opened and remembered in `opened`. Fails
// with the opener's message when a row cannot be opened.
Result<records::MergeForm> cloudDocument(const std::vector<json::Value>& rows,
                                         const std::optional<json::Value>& settings, const Open& open,
                                         const records::MergeForm& local, OpenedRows& opened);

// Whether `cloud` (as `cloudDocument` built it against `local`) holds exactly `local`'s record
// objects, each once, and nothing else: every row stood for a local record and no local record
// went unmatched. Such a cloud copy merges with `local` the same way every time.
bool mirrorsLocal(const records::MergeForm& cloud, const records::MergeForm& local);

// The half-open ranges [begin, end) of `count` rows in slices of `kPushSlice`.
std::vector<std::pair<std::size_t, std::size_t>> pushSlices(std::size_t count);

}  // namespace oxbel::sync
