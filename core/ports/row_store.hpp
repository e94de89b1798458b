#pragma once
// The record store as the ledger owner sees it: opaque rows and settings, read once at start and
// afterwards changed by patches. The host implements it on SQLite; tests use fakes.
//
// Invariants:
// - A row is keyed by collection and id, and a store holds one row per key. A live row's `data`
//   is the record's JSON text; a deleted row's `data` is "{}" and `deletedAt` holds the deletion
//   time.
// - `write` applies the whole patch or nothing: upserts, then deletes, then settings, then removed
//   settings. The owner never sends a key both upserted and deleted.
// - A failure is the store's error text; the owner shows it and keeps what it has not saved.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"

namespace oxbel::ports {

struct RecordRow {
    std::string collection;
    std::string id;
    std::string data;
    std::optional<std::string> updatedAt;
    std::optional<std::string> deletedAt;
};

struct RecordKey {
    std::string collection;
    std::string id;
};

struct Patch {
    std::vector<RecordRow> upserts;
    std::vector<RecordKey> deletes;
    std::vector<std::pair<std::string, std::string>> settings;  // key, JSON text of the value
    std::vector<std::string> settingsRemoved;

    bool empty() const {
        return upserts.empty() && deletes.empty() && settings.empty() && settingsRemoved.empty();
    }
};

// One stored row as the store hands it over; the texts live only for the call.
struct RowView {
    std::string_view collection;
    std::string_view id;
    std::string_view data;
    std::optional<std::string_view> updatedAt;
    std::optional<std::string_view> deletedAt;
};

// Receives everything the store holds, row by row: every row (collections the owner does not know
// included) and every setting with its value text.
class StoredRowReader {
public:
    virtual ~StoredRowReader() = default;
    virtual void row(const RowView& row) = 0;
    virtual void setting(std::string_view key, std::string_view valueText) = 0;
};

class RowStore {
public:
    virtual ~RowStore() = default;
    // True when the store holds no row and no setting.
    virtual Result<bool> isEmpty() = 0;
    // Hands every row and setting to `reader`, in no particular order.
    virtual Status read(StoredRowReader& reader) = 0;
    virtual Status write(const Patch& patch) = 0;
    // True when the file read or written before has since been removed or replaced: nothing saved
    // earlier is in what the next write goes to, so that write must carry the whole ledger.
    virtual bool replacedSinceLastUse() = 0;
};

}  // namespace oxbel::ports
