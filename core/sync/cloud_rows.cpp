/*
 * Converts the ledger document to cloud rows and back. For a push, recordRows and settingsRow
 * write each record as a row with its id, collection, sealed members and version times, and
 * pushSlices splits the rows into batches. For a pull, cloudDocument groups the rows by collection
 * and rebuilds each collection. It reuses the local record wherever a row carries that record's
 * very version under a payload the OpenedRows instance has already seen opened, and opens the
 * rest. normaliseTime puts times into one form so that versions compare as text.
 */
#include "core/sync/cloud_rows.hpp"

#include <array>
#include <cctype>
#include <type_traits>

#include "core/cloud/crypto.hpp"
#include "core/dates/dates.hpp"
#include "core/records/collections.hpp"
#include "core/records/id_index.hpp"
#include "core/records/merge.hpp"
#include "core/records/versions.hpp"

namespace oxbel::sync {

namespace {

constexpr std::string_view kId = "id";
constexpr std::string_view kUpdatedAt = "updatedAt";
constexpr std::string_view kDeletedAt = "deletedAt";

// Reads the digits at `at` (exactly `count` of them) into `out`.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    // Fails on too few characters or on any non-digit; `out` is reset first but may hold partial
    // digits after a failure.
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// The zone's offset from UTC in minutes, for "Z", "+HH:MM", "+HHMM", "+HH" or nothing.
std::optional<int> zoneOffset(std::string_view zone) {
    if (zone.empty() || zone == "Z" || zone == "z") return 0;
    if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
    const int sign = zone[0] == '-' ? -1 : 1;
    std::string_view rest = zone.substr(1);
    int hours = 0, minutes = 0;
    if (!digits(rest, 0, 2, hours)) return std::nullopt;
    rest.remove_prefix(2);
    // The colon and the minutes are optional: "+0530" and "+05:30" give 330 and "+05" gives 300,
    // while "+05:3" is refused because its minutes are not two digits.
    if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
    if (!rest.empty() && (rest.size() != 2 || !digits(rest, 0, 2, minutes))) return std::nullopt;
    if (hours > 23 || minutes > 59) return std::nullopt;
    return sign * (hours * 60 + minutes);
}

// The members of a record other than its versions and id: what gets sealed.
json::Value remainderOf(const json::Value& data) {
    // The id and the two version times travel in the row's own columns, so they are left out of
    // the sealed data.
    json::Object rest;
    for (const json::Member& m : data.asObject())
        if (m.first != kId && m.first != kUpdatedAt && m.first != kDeletedAt) rest.emplace_back(m.first, m.second);
    return json::Value(std::move(rest));
}

json::Value sealed(const json::Value& remainder, const Seal& seal) {
    // An empty remainder is stored as a plain {}, and the seal is not called for it.
    return remainder.asObject().empty() ? json::Value(json::Object{}) : seal(remainder);
}

json::Value timeOrNull(const json::Value& time) {
    // A time that is not a string or does not parse becomes null instead of failing the row.
    if (!time.isString()) return nullptr;
    auto normal = normaliseTime(time.asString());
    return normal ? json::Value(*normal) : json::Value(nullptr);
}

Result<json::Value> openedData(const json::Value& data, const Open& open) {
    // An encrypted payload is opened, and a failure to open fails the row. A plain object passes
    // through, and anything else reads as having no members.
    if (cloud::isEncryptedPayload(data)) return open(data);
    if (data.isObject()) return data;
    return json::Value(json::Object{});
}

// The record a row stands for: id, the opened members, then its versions.
Result<json::Value> recordOf(const json::Value& row, const Open& open) {
    auto members = openedData(row["data"], open);
    if (!members) return Result<json::Value>::failure(members.error());
    json::Object record;
    // Members named id, updatedAt or deletedAt inside the data are skipped, so the row's columns
    // always win. updatedAt is always written (null when the column is bad), while deletedAt
    // appears only when it is valid.
    record.emplace_back(kId, row["id"]);
    for (const json::Member& m : members->asObject())
        if (m.first != kId && m.first != kUpdatedAt && m.first != kDeletedAt) record.emplace_back(m.first, m.second);
    record.emplace_back(kUpdatedAt, timeOrNull(row["updated_at"]));
    if (json::Value deleted = timeOrNull(row["deleted_at"]); !deleted.isNull()) record.emplace_back(kDeletedAt, deleted);
    return json::Value(std::move(record));
}

std::optional<std::size_t> collectionIndex(const json::Value& name) {
    if (!name.isString()) return std::nullopt;
    for (std::size_t i = 0; i < records::kCollectionNames.size(); ++i)
        if (records::kCollectionNames[i] == name.asString()) return i;
    // A name not in kCollectionNames gives none, and cloudDocument then drops the row.
    return std::nullopt;
}

}  // namespace

std::optional<std::string> normaliseTime(std::string_view text) {
    // YYYY-MM-DD, then optionally T or a blank, HH:MM, :SS, .fraction, and a zone.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    if (text.size() < 10 || !digits(text, 0, 4, year) || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day))
        return std::nullopt;
    std::size_t at = 10;
    if (at < text.size() && (text[at] == 'T' || text[at] == 't' || text[at] == ' ')) {
        if (!digits(text, at + 1, 2, hour) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !digits(text, at + 4, 2, minute))
            return std::nullopt;
        at += 6;
        if (at < text.size() && text[at] == ':') {
            if (!digits(text, at + 1, 2, second)) return std::nullopt;
            at += 3;
            if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
                std::size_t end = at + 1;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
                if (end == at + 1) return std::nullopt;
                const std::string_view fraction = text.substr(at + 1, end - at - 1);
                // Only the first three fraction digits count, padded with zeros and not rounded:
                // ".5" gives 500 and ".123987" gives 123 milliseconds.
                for (std::size_t i = 0; i < 3; ++i) millis = millis * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
                at = end;
            }
        }
    }
    const auto offset = zoneOffset(text.substr(at));
    const dates::CivilDate date{year, month, day};
    // Ranges are checked after parsing: a second of 60 is refused, and a date such as 2025-02-30
    // fails isRealDate.
    if (!offset || !dates::isRealDate(date) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // The zone offset is subtracted to reach UTC, so "2025-03-03T10:00+10:00" and
    // "2025-03-03T00:00Z" give the same milliseconds and therefore the same text from isoTime.
    const std::int64_t ms = ((dates::dayNumber(date) * 24 + hour) * 60 + minute - *offset) * 60000LL +
                            second * 1000LL + millis;
    return records::isoTime(ms);
}

std::vector<json::Value> recordRows(const records::MergeForm& document, std::string_view pushTime, const Seal& seal) {
    std::vector<json::Value> rows;
    records::forEachCollection(*document.document, [&](std::string_view name, const auto& collection) {
        for (const auto& record : ledger::items(collection)) {
            const std::string_view deletedAt = records::deletedAtOf(record->data);
            // A record that was never stamped is sent with the push time, and deleted_at is null
            // unless the record carries a deletion time.
            rows.push_back(json::Object{
                {"id", std::string(record->id)},
                {"collection", std::string(name)},
                {"data", sealed(remainderOf(record->data), seal)},
                {"updated_at", record->updatedAt.empty() ? std::string(pushTime) : std::string(record->updatedAt)},
                {"deleted_at", deletedAt.empty() ? json::Value(nullptr) : json::Value(deletedAt)},
            });
        }
    });
    return rows;
}

json::Value settingsRow(const ledger::LedgerData& document, std::string_view pushTime, const Seal& seal) {
    // The settings' own stamp is used when it is a non-empty string; otherwise the push time is
    // used.
    const json::Value& stamped = document.settings[records::kSettingsUpdatedAtKey];
    return json::Object{
        {"data", sealed(records::settingsBlob(document), seal)},
        {"updated_at", stamped.isString() && !stamped.asString().empty() ? stamped : json::Value(std::string(pushTime))},
    };
}

std::optional<std::uint64_t> OpenedRows::digestOf(const json::Value& data) {
    // Plain payloads have no digest. std::hash is only required to agree within one run of the
    // program, so these digests have meaning only in memory.
    if (!cloud::isEncryptedPayload(data)) return std::nullopt;
    const std::hash<std::string_view> hash;
    const std::uint64_t iv = hash(data["iv"].asString());
    // Mixes the iv's hash into the ciphertext's hash with shifts, so both the iv and the
    // ciphertext feed the digest.
    return iv ^ (hash(data["data"].asString()) + 0x9e3779b97f4a7c15ULL + (iv << 6) + (iv >> 2));
}

bool OpenedRows::seen(std::string_view id, std::uint64_t digest) const {
    const auto it = digests_.find(id);
    return it != digests_.end() && it->second == digest;
}

void OpenedRows::remember(std::string_view id, std::uint64_t digest) {
    // A newer payload for the same id replaces the old digest, so only the last payload remembered
    // counts as seen.
    if (auto it = digests_.find(id); it != digests_.end()) {
        it->second = digest;
    } else {
        digests_.emplace(std::string(id), digest);
    }
}

void OpenedRows::rememberRows(std::span<const json::Value> rows) {
    for (const json::Value& row : rows)
        if (const auto digest = digestOf(row["data"])) remember(row["id"].asString(), *digest);
}

namespace {

// Whether a row's time is `version` (empty: none); the text is normalised only when it is not
// already in the ledger's form.
bool sameTime(const json::Value& time, std::string_view version) {
    // Equal text needs no parsing. Otherwise the row's time is normalised and compared with the
    // version as it stands, and a null or unparsable time equals an empty version, so a row with
    // no deleted_at matches a record with none.
    if (time.isString() && !version.empty() && time.asString() == version) return true;
    const json::Value normal = timeOrNull(time);
    return (normal.isString() ? normal.asString() : std::string_view()) == version;
}

// Whether `row` holds the very version of `record` under a payload already seen open.
template <typename Record>
bool standsForLocal(const json::Value& row, const Record& record, const OpenedRows& opened) {
    // A local record without updatedAt is never reused, and both of its times must match the
    // row's.
    if (record.updatedAt.empty() || !sameTime(row["updated_at"], record.updatedAt) ||
        !sameTime(row["deleted_at"], records::deletedAtOf(record.data)))
        return false;
    const auto digest = OpenedRows::digestOf(row["data"]);
    // A row with plain data stands for the local record on matching times alone; an encrypted one
    // must also have been seen opened under this id.
    return !digest || opened.seen(row["id"].asString(), *digest);
}

// The records of one collection from its rows: the local record where a row stands for it,
// otherwise the row opened.
template <typename Ptr>
Result<std::vector<Ptr>> collectionFromRows(const std::vector<const json::Value*>& rows, const std::vector<Ptr>& local,
                                            const Open& open, OpenedRows& opened) {
    records::IdIndex byId(local.size());
    for (std::size_t i = 0; i < local.size(); ++i) byId.tryEmplace(local[i]->id, i);
    std::vector<Ptr> made;
    made.reserve(rows.size());
    for (const json::Value* row : rows) {
        const std::string_view id = (*row)["id"].asString();
        // Reusing the local pointer skips opening the row and lets mirrorsLocal recognise the
        // record by identity.
        if (const auto at = byId.find(id); at && standsForLocal(*row, *local[*at], opened)) {
            made.push_back(local[*at]);
            continue;
        }
        auto record = recordOf(*row, open);
        if (!record) return Result<std::vector<Ptr>>::failure(record.error());
        // The digest is remembered only after a successful open, so a later pull with the same
        // payload can take the local record instead of opening it again.
        if (const auto digest = OpenedRows::digestOf((*row)["data"])) opened.remember(id, *digest);
        made.push_back(records::makeAs<typename Ptr::element_type>(std::move(record).value()));
    }
    return made;
}

}  // namespace

Result<records::MergeForm> cloudDocument(const std::vector<json::Value>& rows,
                                         const std::optional<json::Value>& settings, const Open& open,
                                         const records::MergeForm& local, OpenedRows& opened) {
    std::array<std::vector<const json::Value*>, records::kCollectionNames.size()> byCollection;
    for (const json::Value& row : rows) {
        const auto index = collectionIndex(row["collection"]);
        // Rows of an unknown collection, or without a non-empty string id, are dropped.
        if (!index || !row["id"].isString() || row["id"].asString().empty()) continue;
        byCollection[*index].push_back(&row);
    }
    auto document = std::make_shared<ledger::LedgerData>();
    std::size_t index = 0;
    std::optional<std::string> failure;
    records::forEachCollectionPair(*document, *local.document, [&](std::string_view, auto& collection, const auto& mine) {
        // byCollection is indexed by position in kCollectionNames, so this counter assumes
        // forEachCollectionPair visits the collections in that order.
        auto made = collectionFromRows(byCollection[index++], ledger::items(mine), open, opened);
        if (!made) {
            // Only the first failure is kept. The remaining collections still run, but the whole
            // document fails below.
            if (!failure) failure = made.error();
            return;
        }
        collection = ledger::makeCollection(std::move(made).value());
    });
    if (failure) return Result<records::MergeForm>::failure(*failure);
    // The pulled document starts with no tombstones; deletions arrive as deletedAt on the records
    // themselves.
    document->deleted = records::makeTombstones({});
    json::Object blob;
    if (settings) {
        auto members = openedData((*settings)["data"], open);
        if (!members) return Result<records::MergeForm>::failure(members.error());
        for (const json::Member& m : members->asObject())
            if (m.first != records::kSettingsUpdatedAtKey) blob.emplace_back(m.first, m.second);
        // The stamp comes from the row's updated_at column (null when invalid) and replaces any
        // stamp inside the blob. With no settings row, the settings are an empty object.
        blob.emplace_back(records::kSettingsUpdatedAtKey, timeOrNull((*settings)["updated_at"]));
    }
    document->settings = json::Value(std::move(blob));
    return records::MergeForm{std::move(document)};
}

bool mirrorsLocal(const records::MergeForm& cloud, const records::MergeForm& local) {
    bool mirrors = true;
    records::forEachCollectionPair(*cloud.document, *local.document, [&](std::string_view, const auto& theirs, const auto& mine) {
        const auto& made = ledger::items(theirs);
        const auto& own = ledger::items(mine);
        // Once one collection differs, the rest are skipped; a different count already rules out a
        // mirror.
        if (!mirrors || made.size() != own.size()) {
            mirrors = false;
            return;
        }
        records::IdIndex byId(own.size());
        for (std::size_t i = 0; i < own.size(); ++i) byId.tryEmplace(own[i]->id, i);
        std::vector<bool> matched(own.size(), false);
        for (const auto& record : made) {
            const auto at = byId.find(record->id);
            // Pointers are compared, so only records reused from the local document count, never
            // equal copies. matched catches an id that appears twice among the pulled records.
            if (!at || matched[*at] || own[*at] != record) {
                mirrors = false;
                return;
            }
            matched[*at] = true;
        }
    });
    return mirrors;
}

std::vector<std::pair<std::size_t, std::size_t>> pushSlices(std::size_t count) {
    std::vector<std::pair<std::size_t, std::size_t>> slices;
    // Half-open ranges of at most kPushSlice rows each: a count of zero gives no slices, and
    // kPushSlice + 1 rows give two slices, the second holding one row.
    for (std::size_t begin = 0; begin < count; begin += kPushSlice)
        slices.emplace_back(begin, std::min(count, begin + kPushSlice));
    return slices;
}

}  // namespace oxbel::sync
