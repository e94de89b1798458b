#pragma once
// The local record store: "oxbel.db" in the data directory, holding opaque record rows (the JSON
// text of one record of one collection) and opaque settings (the JSON text of one value).
//
// Invariants:
// - A patch is one transaction: it is stored whole or not at all. A patch text that does not
//   parse, or a row with a missing or mistyped member, is refused before the database is touched.
// - Within a patch, upserts run first, then deletes, then settings, then removed settings; a key
//   both upserted and deleted ends up deleted.
// - The journal is a write-ahead log with synchronous NORMAL: a killed process never loses a
//   committed patch nor leaves half of one; a power cut may lose the last few, whole.
// - One connection is kept between calls (opening afresh costs a checkpoint and two disk flushes
//   per call, see docs/architecture.md). It is reopened when "oxbel.db" was removed or replaced
//   underneath it, so a write never lands in a file nobody will read again.
// - Not thread-safe: one call at a time. The command table serialises the host's commands.
//   Another program on the same file (a headless command beside the window) is waited for, up to
//   the busy wait, before a call fails with "database is locked".
// - The store knows nothing of records: it never validates or rewrites the texts it is given.
// - Rows and patches are the ledger owner's own shapes (core/ports/row_store.hpp), so a save hands
//   its rows over without copying them.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/ports/row_store.hpp"

namespace oxbel::host {

inline constexpr const char* kDatabaseFileName = "oxbel.db";

// Reads the JSON text of a patch: an object whose members "upserts", "deletes", "settings" and
// "settings_removed" may each be absent (or null) and then count as empty. The error names the
// member at fault and where it is ("upserts[1]: missing data").
Result<ports::Patch> parsePatch(std::string_view text);

class RecordStore {
public:
    // A row's views live only for the call that hands it over.
    using RowVisitor = std::function<void(const ports::RowView& row)>;
    using SettingVisitor = std::function<void(std::string_view key, std::string_view valueText)>;

    // Creates nothing yet: the data directory and the database appear at the first call.
    // `busyWait`: how long a call waits for another program's write to finish before failing.
    explicit RecordStore(std::filesystem::path dataDir,
                         std::chrono::milliseconds busyWait = std::chrono::milliseconds(5000));
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    const std::filesystem::path& databasePath() const { return databasePath_; }

    // True when the store holds no record row and no setting.
    Result<bool> isEmpty();
    // Hands every record row to `row`, then every setting to `setting`, straight from the
    // database: nothing of the whole ledger is built in between.
    Status readAll(const RowVisitor& row, const SettingVisitor& setting);
    // {"records":[{collection,id,data,updated_at,deleted_at}…],"settings":{key:value text…}}
    Result<std::string> readAllText();
    Status write(const ports::Patch& patch);
    // True when "oxbel.db" was removed or replaced since this store last read or wrote it.
    bool replacedSinceLastUse() const;
    // {"path","bytes" (the main file alone, measured before opening),"records","tombstones"}
    Result<std::string> statsText();
    // Folds the write-ahead log into the main file.
    Status checkpoint();
    // Rebuilds the file without free pages and empties the write-ahead log.
    Status compact();
    // Closes the connection now; the next call opens it again. The last connection to the file
    // folds the write-ahead log into it and removes the log, so a process that ends without
    // destroying its store closes it first and leaves no log for the next one to fold.
    void close();

private:
    class Connection;
    Result<Connection*> open();
    std::size_t textSizeEstimate() const;

    std::filesystem::path dataDir_;
    std::filesystem::path databasePath_;
    std::chrono::milliseconds busyWait_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace oxbel::host
