#pragma once
// The record store as the ledger owner sees it: opaque rows and settings, read once at start and
// afterwards changed by patches. The host implements it on SQLite; tests use fakes.
//
// Invariants:
// - A row is keyed by collection and id. A live row's `data` is the record's JSON text; a deleted
//   row's `data` is "{}" and `deletedAt` holds the deletion time.
// - `write` applies the whole patch or nothing: upserts, then deletes, then settings, then removed
//   settings. The owner never sends a key both upserted and deleted.
// - A failure is the store's error text; the owner shows it and keeps what it has not saved.

#include <optional>
#include <string>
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

class RecordStore {
public:
    virtual ~RecordStore() = default;
    // True when the store holds no row and no setting.
    virtual Result<bool> isEmpty() = 0;
    // Everything the store holds, as the text {"records": [RecordRow…], "settings": {key: value
    // text…}} (each row with "collection", "id", "data", "updated_at", "deleted_at"): every row,
    // collections the owner does not know included, and every setting.
    virtual Result<std::string> read() = 0;
    virtual Status write(const Patch& patch) = 0;
};

}  // namespace oxbel::ports
