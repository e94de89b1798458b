/*
 * Two halves: parsePatch turns a JSON patch into a ports::Patch, and RecordStore keeps one SQLite
 * connection to the data directory's database file, opening it lazily in open() and reopening it
 * when the file at that path is no longer the one it opened. Each public method calls open()
 * first; write applies a whole patch in one transaction, readAll streams every record and then
 * every setting through two visitors, and readAllText, checkpoint and compact build on those. The
 * store owns the connection; close() or destruction ends it.
 */
#include "host/record_store.hpp"

#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include <system_error>

#include "core/json/value.hpp"

namespace oxbel::host {

using ports::Patch;
using ports::RecordKey;
using ports::RecordRow;

// ---------------------------------------------------------------- reading a patch

namespace {

using json::Value;

// Every patch error carries the same prefix, so "upserts[2]: missing id" reaches the caller as
// "invalid patch: upserts[2]: missing id".
template <typename T>
Result<T> patchFault(const std::string& what) {
    return Result<T>::failure("invalid patch: " + what);
}

// A member that is absent or null counts as missing.
const Value* present(const Value& object, std::string_view name) {
    // Nulls are treated as absent, so a required member written as null is reported as missing and
    // an optional one reads as nothing.
    const Value* v = object.find(name);
    return v && !v->isNull() ? v : nullptr;
}

Result<std::string> requiredText(const Value& object, std::string_view name, const std::string& where) {
    const Value* v = present(object, name);
    if (!v) return patchFault<std::string>(where + ": missing " + std::string(name));
    // where names the item, so a number given as the first upsert's collection reads
    // "upserts[0].collection must be a text".
    if (!v->isString()) return patchFault<std::string>(where + "." + std::string(name) + " must be a text");
    return std::string(v->asString());
}

Result<std::optional<std::string>> optionalText(const Value& object, std::string_view name,
                                                const std::string& where) {
    using R = Result<std::optional<std::string>>;
    const Value* v = present(object, name);
    if (!v) return R(std::nullopt);
    if (!v->isString()) return patchFault<std::optional<std::string>>(where + "." + std::string(name) +
                                                                      " must be a text or null");
    return R(std::string(v->asString()));
}

// The items of an array member; an absent or null member is empty.
Result<std::span<const Value>> optionalArray(const Value& patch, std::string_view name) {
    const Value* v = present(patch, name);
    if (!v) return std::span<const Value>();
    if (!v->isArray()) return patchFault<std::span<const Value>>(std::string(name) + " must be an array");
    return v->asArray();
}

std::string itemName(std::string_view member, std::size_t index) {
    return std::string(member) + "[" + std::to_string(index) + "]";
}

// The collection and id of one row of "upserts" or "deletes".
Result<RecordKey> readKey(const Value& item, const std::string& where) {
    // Collection is checked before id, so an item missing both reports the missing collection.
    if (!item.isObject()) return patchFault<RecordKey>(where + " must be an object");
    auto collection = requiredText(item, "collection", where);
    if (!collection) return Result<RecordKey>::failure(collection.error());
    auto id = requiredText(item, "id", where);
    if (!id) return Result<RecordKey>::failure(id.error());
    return RecordKey{std::move(collection).value(), std::move(id).value()};
}

// Items are read in order and the first faulty one stops the read; rows before it are already in
// patch, but parsePatch drops the whole patch on any failure.
Status readUpserts(const Value& patchValue, Patch& patch) {
    auto items = optionalArray(patchValue, "upserts");
    if (!items) return failure(items.error());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const Value& item = (*items)[i];
        const std::string where = itemName("upserts", i);
        auto key = readKey(item, where);
        if (!key) return failure(key.error());
        auto data = requiredText(item, "data", where);
        if (!data) return failure(data.error());
        // updated_at and deleted_at may be absent or null, and both become SQL NULL when the row
        // is written.
        auto updatedAt = optionalText(item, "updated_at", where);
        if (!updatedAt) return failure(updatedAt.error());
        auto deletedAt = optionalText(item, "deleted_at", where);
        if (!deletedAt) return failure(deletedAt.error());
        patch.upserts.push_back({std::move(key.value().collection), std::move(key.value().id),
                                 std::move(data).value(), std::move(updatedAt).value(),
                                 std::move(deletedAt).value()});
    }
    return success();
}

Status readDeletes(const Value& patchValue, Patch& patch) {
    auto items = optionalArray(patchValue, "deletes");
    if (!items) return failure(items.error());
    for (std::size_t i = 0; i < items->size(); ++i) {
        auto key = readKey((*items)[i], itemName("deletes", i));
        if (!key) return failure(key.error());
        patch.deletes.push_back(std::move(key).value());
    }
    return success();
}

Status readSettings(const Value& patchValue, Patch& patch) {
    const Value* settings = present(patchValue, "settings");
    if (!settings) return success();
    if (!settings->isObject()) return failure("invalid patch: settings must be an object");
    // Each setting value must be text; the first that is not stops the read with its key in the
    // message.
    for (const auto& [key, value] : settings->asObject()) {
        if (!value.isString()) return failure("invalid patch: settings." + key.str() + " must be a text");
        patch.settings.emplace_back(key.str(), value.asString());
    }
    return success();
}

Status readSettingsRemoved(const Value& patchValue, Patch& patch) {
    auto items = optionalArray(patchValue, "settings_removed");
    if (!items) return failure(items.error());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const Value& key = (*items)[i];
        if (!key.isString())
            return failure("invalid patch: " + itemName("settings_removed", i) + " must be a text");
        patch.settingsRemoved.emplace_back(key.asString());
    }
    return success();
}

}  // namespace

// A parse failure keeps the parser's own message under the invalid-patch prefix; valid JSON that
// is not an object is refused too.
Result<Patch> parsePatch(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed) return patchFault<Patch>(parsed.error);
    const Value& value = *parsed.value;
    if (!value.isObject()) return patchFault<Patch>("not a JSON object");
    Patch patch;
    // The four sections are read in this fixed order and the first failure answers; members none
    // of the readers ask for are ignored.
    for (auto read : {readUpserts, readDeletes, readSettings, readSettingsRemoved}) {
        if (Status status = read(value, patch); !status) return Result<Patch>::failure(status.error());
    }
    return patch;
}

// ---------------------------------------------------------------- the database

namespace {

// Run on every open: the IF NOT EXISTS clauses leave an existing database as it is. Records are
// keyed by collection and id together, so one id may appear in two collections.
constexpr const char* kSchema =
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS records ("
    "  collection TEXT NOT NULL,"
    "  id TEXT NOT NULL,"
    "  data TEXT NOT NULL,"
    "  updated_at TEXT,"
    "  deleted_at TEXT,"
    "  PRIMARY KEY (collection, id));"
    "CREATE INDEX IF NOT EXISTS records_collection ON records (collection);"
    "CREATE TABLE IF NOT EXISTS settings ("
    "  key TEXT PRIMARY KEY,"
    "  value TEXT NOT NULL);";

// An upsert replaces every column of an existing row with the same key, nulls included, so a row
// sent without deleted_at clears an earlier one.
constexpr const char* kUpsertRecord =
    "INSERT INTO records (collection, id, data, updated_at, deleted_at) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (collection, id) DO UPDATE SET "
    "data = excluded.data, updated_at = excluded.updated_at, deleted_at = excluded.deleted_at";
constexpr const char* kDeleteRecord = "DELETE FROM records WHERE collection = ?1 AND id = ?2";
constexpr const char* kUpsertSetting =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteSetting = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kSelectRecords = "SELECT collection, id, data, updated_at, deleted_at FROM records";

// Owns one prepared statement and finalizes it when it leaves scope, on every early return too;
// finalizing a null statement does nothing.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    sqlite3_stmt** out() { return &stmt_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

Status sqlFailure(sqlite3* db) { return failure(sqlite3_errmsg(db)); }

Status prepare(sqlite3* db, const char* sql, Statement& statement) {
    if (sqlite3_prepare_v2(db, sql, -1, statement.out(), nullptr) != SQLITE_OK) return sqlFailure(db);
    return success();
}

Status exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlFailure(db);
    return success();
}

void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC tells SQLite not to copy the text, so the bound string must stay alive until
    // it is rebound or the statement is finalized; the apply functions bind from the patch, which
    // outlives each statement.
    sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void bindOptionalText(sqlite3_stmt* stmt, int index, const std::optional<std::string>& text) {
    if (text) bindText(stmt, index, *text);
    else sqlite3_bind_null(stmt, index);
}

// Runs a bound statement that answers no rows and makes it ready for the next binding.
Status runBound(sqlite3* db, sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    // The reset comes right after the step, before the result is checked, so the statement is
    // reusable whether the step succeeded or not; rc keeps the step's answer.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) return sqlFailure(db);
    return success();
}

std::string_view columnText(sqlite3_stmt* stmt, int column) {
    // SQLite's text pointer lasts only until the next step, so these views are valid only inside a
    // visitor call; a NULL column gives an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

std::optional<std::string_view> columnTextOrNull(sqlite3_stmt* stmt, int column) {
    // The column type tells SQL NULL from an empty text, which columnText alone would give alike.
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
    return columnText(stmt, column);
}

void appendTextOrNull(std::string& out, std::optional<std::string_view> text) {
    if (text) json::appendQuoted(out, *text);
    else out += "null";
}

Result<std::int64_t> countOf(sqlite3* db, const char* sql) {
    Statement statement;
    if (Status s = prepare(db, sql, statement); !s) return Result<std::int64_t>::failure(s.error());
    // Only the first row's first column is read: the single number of a COUNT(*) or EXISTS query.
    if (sqlite3_step(statement.get()) != SQLITE_ROW) return Result<std::int64_t>::failure(sqlite3_errmsg(db));
    return static_cast<std::int64_t>(sqlite3_column_int64(statement.get(), 0));
}

// Each apply function prepares its statement once, reuses it for every item and stops at the first
// row that fails; rows before it are inside the transaction write opens, and its rollback undoes
// them.
Status applyUpserts(sqlite3* db, const std::vector<RecordRow>& rows) {
    if (rows.empty()) return success();
    Statement upsert;
    if (Status s = prepare(db, kUpsertRecord, upsert); !s) return s;
    for (const RecordRow& row : rows) {
        bindText(upsert.get(), 1, row.collection);
        bindText(upsert.get(), 2, row.id);
        bindText(upsert.get(), 3, row.data);
        bindOptionalText(upsert.get(), 4, row.updatedAt);
        bindOptionalText(upsert.get(), 5, row.deletedAt);
        if (Status s = runBound(db, upsert.get()); !s) return s;
    }
    return success();
}

Status applyDeletes(sqlite3* db, const std::vector<RecordKey>& keys) {
    if (keys.empty()) return success();
    Statement remove;
    if (Status s = prepare(db, kDeleteRecord, remove); !s) return s;
    for (const RecordKey& key : keys) {
        bindText(remove.get(), 1, key.collection);
        bindText(remove.get(), 2, key.id);
        if (Status s = runBound(db, remove.get()); !s) return s;
    }
    return success();
}

Status applySettings(sqlite3* db, const std::vector<std::pair<std::string, std::string>>& settings) {
    if (settings.empty()) return success();
    Statement upsert;
    if (Status s = prepare(db, kUpsertSetting, upsert); !s) return s;
    for (const auto& [key, value] : settings) {
        bindText(upsert.get(), 1, key);
        bindText(upsert.get(), 2, value);
        if (Status s = runBound(db, upsert.get()); !s) return s;
    }
    return success();
}

Status applySettingsRemoved(sqlite3* db, const std::vector<std::string>& keys) {
    if (keys.empty()) return success();
    Statement remove;
    if (Status s = prepare(db, kDeleteSetting, remove); !s) return s;
    for (const std::string& key : keys) {
        bindText(remove.get(), 1, key);
        if (Status s = runBound(db, remove.get()); !s) return s;
    }
    return success();
}

// SQLite's page cache is 2 MiB unless told otherwise. A patch of thousands of rows inserts its
// keys all over the primary-key index; with the cache full of dirty pages SQLite spills them to the
// log mid-transaction and reads them back for the next key, several times over (a 100,000-row
// import wrote and read 230 MB for a 48 MB file, a million rows about twenty times that). While a
// large patch is written the cache may grow to about the patch's size, up to kBulkCacheKiB, and
// goes back to the default after: it is memory only, the log and its flushes are as for any write.
constexpr std::size_t kDefaultCacheKiB = 2000;
constexpr std::size_t kBulkCacheKiB = 64 * 1024;

// Estimates the patch as each row's id and data plus 64 bytes, in KiB, kept between 2000 and
// 65536: 10,000 rows with 36-byte ids and 500 bytes of data give 6,000,000 bytes, 5859 KiB.
std::size_t cacheKiBFor(const Patch& patch) {
    std::size_t bytes = 0;
    for (const RecordRow& row : patch.upserts) bytes += row.id.size() + row.data.size() + 64;
    return std::clamp(bytes / 1024, kDefaultCacheKiB, kBulkCacheKiB);
}

void setCacheKiB(sqlite3* db, std::size_t kib) {
    // A negative cache_size is a size in KiB, not a count of pages.
    const std::string pragma = "PRAGMA cache_size=-" + std::to_string(kib);
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);  // a cache left as it was is only slower
}

Status applyPatch(sqlite3* db, const Patch& patch) {
    // Upserts run before deletes, so a key both upserted and deleted in one patch ends up deleted;
    // settings are set before the removals, so a removed key wins the same way.
    if (Status s = applyUpserts(db, patch.upserts); !s) return s;
    if (Status s = applyDeletes(db, patch.deletes); !s) return s;
    if (Status s = applySettings(db, patch.settings); !s) return s;
    return applySettingsRemoved(db, patch.settingsRemoved);
}

// Reserves room for a text of tens of megabytes and asks for huge pages under it: filling it
// page by page otherwise costs one page fault per 4 KiB, which on some virtual machines is most of
// the time of reading the whole store. Where huge pages are unavailable the advice does nothing;
// below the size of one huge page there is nothing to gain and it is not given.
void reserveLargeText(std::string& text, std::size_t bytes) {
    // 2 MiB, the huge page size the advice aims at.
    constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
    text.reserve(bytes);
    if (bytes < kHugePageBytes) return;
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Only whole pages inside the buffer are advised: the start rounds up and the end rounds down,
    // so with 4096-byte pages a buffer at 0x1010 is advised from 0x2000.
    const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t end = (start + text.capacity()) / pageSize * pageSize;
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

// A file's device and inode number; a file put in place of another at the same path has a
// different pair.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
    struct stat st {};
    // A path that cannot be stat'ed, such as a missing file, has no identity.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace

// Wraps the raw connection so it is closed exactly once, and remembers which file it opened.
class RecordStore::Connection {
public:
    explicit Connection(sqlite3* db) : db_(db) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db_); }

    sqlite3* db() const { return db_; }

    // Remembers which file this connection writes, once it exists on disk.
    void noteFile(const std::filesystem::path& path) { file_ = identityOf(path); }
    bool stillWrites(const std::filesystem::path& path) const {
        // With no recorded identity, or when the path is gone or now names another file, this
        // answers false and open() makes a new connection.
        return file_ && identityOf(path) == file_;
    }

private:
    sqlite3* db_;
    std::optional<FileIdentity> file_;
};

RecordStore::RecordStore(std::filesystem::path dataDir, std::chrono::milliseconds busyWait)
    : dataDir_(std::move(dataDir)), databasePath_(dataDir_ / kDatabaseFileName), busyWait_(busyWait) {}

bool RecordStore::replacedSinceLastUse() const {
    // Having no connection yet is not a replacement; only an open connection whose file has
    // changed counts.
    return connection_ && !connection_->stillWrites(databasePath_);
}

RecordStore::~RecordStore() = default;

Result<RecordStore::Connection*> RecordStore::open() {
    using R = Result<Connection*>;
    // The open connection is reused only while the file at the path is still the one it opened;
    // otherwise it is closed before a new one is made.
    if (connection_ && connection_->stillWrites(databasePath_)) return connection_.get();
    connection_.reset();

    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) return R::failure("cannot create the data folder " + dataDir_.string() + ": " + ec.message());

    sqlite3* db = nullptr;
    // No mutex on the connection: its calls never overlap (see the header), and locking it for
    // every column of every row was a fifteenth of reading a large ledger.
    const int rc = sqlite3_open_v2(databasePath_.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The handle is wrapped before rc is checked: SQLite may hand back a handle even when opening
    // fails, and the wrapper closes it on the early return below; closing a null handle does
    // nothing.
    auto connection = std::make_unique<Connection>(db);
    if (rc != SQLITE_OK) return R::failure(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(db, static_cast<int>(busyWait_.count()));
    // WAL mode is set before the schema runs, so the tables are created under write-ahead logging;
    // the mode is kept in the database file.
    if (Status s = exec(db, "PRAGMA journal_mode=WAL"); !s) return R::failure(s.error());
    if (Status s = exec(db, kSchema); !s) return R::failure(s.error());
    // The identity is taken after the schema has run, when the file surely exists on disk.
    connection->noteFile(databasePath_);
    connection_ = std::move(connection);
    return connection_.get();
}

Result<bool> RecordStore::isEmpty() {
    auto connection = open();
    if (!connection) return Result<bool>::failure(connection.error());
    // Stops at the first row: counting them read the whole table before the load read it again.
    auto any = countOf((*connection)->db(),
                       "SELECT EXISTS (SELECT 1 FROM records) OR EXISTS (SELECT 1 FROM settings)");
    if (!any) return Result<bool>::failure(any.error());
    // The EXISTS query answers 1 when any record or setting is present and 0 only when both tables
    // are empty.
    return *any == 0;
}

Status RecordStore::readAll(const RowVisitor& row, const SettingVisitor& setting) {
    auto connection = open();
    if (!connection) return failure(connection.error());
    sqlite3* db = (*connection)->db();

    Statement records;
    if (Status s = prepare(db, kSelectRecords, records); !s) return s;
    int rc;
    // Rows come in SQLite's table order, with no ORDER BY; any step result other than a row or
    // done ends in the database's error text.
    while ((rc = sqlite3_step(records.get())) == SQLITE_ROW) {
        sqlite3_stmt* r = records.get();
        row({columnText(r, 0), columnText(r, 1), columnText(r, 2), columnTextOrNull(r, 3), columnTextOrNull(r, 4)});
    }
    if (rc != SQLITE_DONE) return failure(sqlite3_errmsg(db));

    Statement settings;
    if (Status s = prepare(db, "SELECT key, value FROM settings", settings); !s) return s;
    while ((rc = sqlite3_step(settings.get())) == SQLITE_ROW)
        setting(columnText(settings.get(), 0), columnText(settings.get(), 1));
    if (rc != SQLITE_DONE) return failure(sqlite3_errmsg(db));
    return success();
}

Result<std::string> RecordStore::readAllText() {
    std::string out;
    // The estimate is reserved before any text is added, so the buffer rarely grows while tens of
    // megabytes are appended.
    reserveLargeText(out, textSizeEstimate());
    out += "{\"records\":[";
    bool firstRow = true;
    // Settings are gathered apart because the records array is closed only after readAll returns;
    // they then become the members of the settings object.
    std::string settings;
    Status read = readAll(
        [&](const ports::RowView& row) {
            // exchange sets firstRow to false and answers its old value, so only the first row
            // goes without a leading comma.
            if (!std::exchange(firstRow, false)) out += ',';
            out += "{\"collection\":";
            json::appendQuoted(out, row.collection);
            out += ",\"id\":";
            json::appendQuoted(out, row.id);
            out += ",\"data\":";
            json::appendQuoted(out, row.data);
            out += ",\"updated_at\":";
            appendTextOrNull(out, row.updatedAt);
            out += ",\"deleted_at\":";
            appendTextOrNull(out, row.deletedAt);
            out += '}';
        },
        [&](std::string_view key, std::string_view value) {
            if (!settings.empty()) settings += ',';
            json::appendQuoted(settings, key);
            settings += ':';
            json::appendQuoted(settings, value);
        });
    // On failure the partly built text is dropped and only the error is answered.
    if (!read) return Result<std::string>::failure(read.error());
    out += "],\"settings\":{";
    out += settings;
    out += "}}";
    return out;
}

// The rows' text is at most the size of the file and its log; escaping their quotes adds a
// little. Reserving it once spares the copies of a growing buffer of tens of megabytes.
std::size_t RecordStore::textSizeEstimate() const {
    std::uintmax_t bytes = 0;
    // The main file and its "-wal" log are summed; a file that cannot be measured adds nothing.
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(databasePath_.string() + suffix, ec);
        if (!ec) bytes += size;
    }
    // A quarter more for escaping: 40 MB of file and 8 MB of log reserve 60 MB.
    return static_cast<std::size_t>(bytes + bytes / 4);
}

Status RecordStore::write(const Patch& patch) {
    auto connection = open();
    if (!connection) return failure(connection.error());
    sqlite3* db = (*connection)->db();
    const std::size_t cacheKiB = cacheKiBFor(patch);
    // The larger cache is set only for a patch estimated above the default, and is put back
    // afterwards whether the write succeeded or not.
    if (cacheKiB > kDefaultCacheKiB) setCacheKiB(db, cacheKiB);
    // A deferred transaction takes the write lock only at its first write, waiting up to the busy
    // timeout set in open().
    Status applied = exec(db, "BEGIN DEFERRED");
    if (applied) applied = applyPatch(db, patch);
    if (applied) applied = exec(db, "COMMIT");
    // SQLite may already have rolled back on its own (a full disk, for one).
    if (!applied && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    if (cacheKiB > kDefaultCacheKiB) setCacheKiB(db, kDefaultCacheKiB);
    return applied;
}

Result<std::string> RecordStore::statsText() {
    using R = Result<std::string>;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(databasePath_, ec);
    // A missing or unmeasurable main file reports 0 bytes; the log's size is not counted.
    const double bytes = ec ? 0.0 : static_cast<double>(size);

    auto connection = open();
    if (!connection) return R::failure(connection.error());
    sqlite3* db = (*connection)->db();
    // Rows with a deleted_at are counted as tombstones, the rest as live records.
    auto live = countOf(db, "SELECT COUNT(*) FROM records WHERE deleted_at IS NULL");
    if (!live) return R::failure(live.error());
    auto deleted = countOf(db, "SELECT COUNT(*) FROM records WHERE deleted_at IS NOT NULL");
    if (!deleted) return R::failure(deleted.error());
    return json::stringify(json::Value(json::Object{
        {"path", json::Value(databasePath_.string())},
        {"bytes", json::Value(bytes)},
        {"records", json::Value(*live)},
        {"tombstones", json::Value(*deleted)},
    }));
}

Status RecordStore::checkpoint() {
    auto connection = open();
    if (!connection) return failure(connection.error());
    // A FULL checkpoint waits, through the busy handler, until it can copy every frame of the log
    // into the main file.
    return exec((*connection)->db(), "PRAGMA wal_checkpoint(FULL);");
}

void RecordStore::close() { connection_.reset(); }

Status RecordStore::compact() {
    auto connection = open();
    if (!connection) return failure(connection.error());
    // VACUUM rebuilds the file without its free pages, then the TRUNCATE checkpoint copies the log
    // in and shrinks the log file to zero bytes.
    return exec((*connection)->db(), "VACUUM; PRAGMA wal_checkpoint(TRUNCATE);");
}

}  // namespace oxbel::host
