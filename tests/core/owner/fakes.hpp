/*
 * Each fake records what the owner asks of it in public fields and fails on flags a test sets. A
 * test can drive LedgerOwner through OwnerRig and then read back the writes, patches, preferences,
 * backups, receipts, flushes and notices. FakeStore keys rows by owner::rowKey and applies each
 * Patch in four steps: upserts, deletes, settings written, settings removed. It records the patch
 * first, so a failed write still shows in patches but changes no row. viewOf turns the owned
 * RecordRow into the RowView that readers and the document builder take.
 */
#pragma once
// Stand-ins for the host's services, for owner tests: an in-memory record store that can fail
// chosen writes, device preferences, backup files, a settable clock and recorded notices.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/owner/ledger_owner.hpp"
#include "core/owner/snapshot.hpp"
#include "core/owner/stored_document.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::testing {

// The view points into row's strings, so row must outlive it. Missing timestamps stay missing.
inline ports::RowView viewOf(const ports::RecordRow& row) {
    auto view = [](const std::optional<std::string>& t) {
        return t ? std::optional<std::string_view>(*t) : std::nullopt;
    };
    return {row.collection, row.id, row.data, view(row.updatedAt), view(row.deletedAt)};
}

// The document and snapshot a store holding `rows` and `settings` loads into.
inline owner::StoredDocument storedDocument(const std::vector<ports::RecordRow>& rows,
                                            const std::vector<std::pair<std::string, std::string>>& settings) {
    // Rows are fed before settings, and finish consumes the builder.
    owner::StoredDocumentBuilder builder;
    for (const auto& row : rows) builder.row(viewOf(row));
    for (const auto& [key, text] : settings) builder.setting(key, text);
    return std::move(builder).finish();
}

class FakeStore : public ports::RowStore {
public:
    // Empty means no rows and no settings. A failed read fails this too, so the owner cannot
    // mistake a broken file for a first start.
    Result<bool> isEmpty() override {
        if (failRead) return Result<bool>::failure("file is not a database");
        return rows.empty() && settings.empty();
    }
    // Rows reach the reader in key order, because they are kept in a std::map, and the settings
    // follow.
    Status read(ports::StoredRowReader& reader) override {
        if (failRead) return failure("file is not a database");
        for (const auto& [key, row] : rows) reader.row(viewOf(row));
        for (const auto& [key, text] : settings) reader.setting(key, text);
        return success();
    }
    // The counter rises before the failure check, so the numbers in failingWrites count failed
    // writes too. Failing write 1 makes the next save write 2.
    Status write(const ports::Patch& patch) override {
        ++writes;
        patches.push_back(patch);
        if (failingWrites.contains(writes)) return failure("disk I/O error");
        for (const auto& row : patch.upserts) rows[owner::rowKey(row.collection, row.id)] = row;
        for (const auto& key : patch.deletes) rows.erase(owner::rowKey(key.collection, key.id));
        for (const auto& [key, text] : patch.settings) settings[key] = text;
        for (const auto& key : patch.settingsRemoved) settings.erase(key);
        return success();
    }
    // Reports a replacement once and then clears it, as a real check since the last use would.
    bool replacedSinceLastUse() override { return std::exchange(replaced, false); }
    // Goes straight into rows with no timestamps, with no count in writes and no patch recorded.
    void putRecord(std::string collection, std::string id, std::string data) {
        rows[owner::rowKey(collection, id)] = {collection, id, data, std::nullopt, std::nullopt};
    }

    std::map<std::string, ports::RecordRow> rows;
    std::map<std::string, std::string> settings;
    std::vector<ports::Patch> patches;
    std::set<int> failingWrites;  // numbers of the writes that fail, from 1
    int writes = 0;
    bool failRead = false;
    bool replaced = false;  // the next save finds its file replaced
};

// get keeps reading while failWrites makes set and remove fail.
class FakePreferences : public ports::DevicePreferences {
public:
    std::optional<std::string> get(std::string_view key) override {
        auto it = values.find(std::string(key));
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    Status set(std::string_view key, std::string_view value) override {
        if (failWrites) return failure("quota exceeded");
        values[std::string(key)] = std::string(value);
        return success();
    }
    Status remove(std::string_view key) override {
        if (failWrites) return failure("quota exceeded");
        values.erase(std::string(key));
        return success();
    }
    std::map<std::string, std::string> values;
    bool failWrites = false;
};

class FakeFiles : public ports::DeviceFiles {
public:
    // A failed backup records nothing. A saved one records (date, content) and returns a path
    // built from the date.
    Result<std::string> saveBackup(std::string_view content, std::string_view date) override {
        if (failBackups) return Result<std::string>::failure("No space left on device");
        backups.emplace_back(std::string(date), std::string(content));
        return "/data/backups/oxbel-backup-" + std::string(date) + ".json";
    }
    // Every call is counted, including failing ones.
    Status purgeReceipts() override {
        ++purges;
        return failPurge ? failure("cannot remove receipts") : success();
    }
    Status deleteReceipts(const std::vector<std::string>& names) override {
        deletedReceipts.insert(deletedReceipts.end(), names.begin(), names.end());
        return success();
    }
    // The returned reference is "receipt:" plus the name, the form used in the receipt fields of
    // transactions.
    Result<std::string> saveReceipt(std::string_view name, std::string_view dataUrl) override {
        savedReceipts.emplace_back(name, dataUrl);
        return "receipt:" + std::string(name);
    }
    // Names in undeletable fail and are not added to deletedReceipts.
    Status deleteReceipt(std::string_view name) override {
        if (undeletable.contains(std::string(name))) return failure("file is busy");
        deletedReceipts.emplace_back(name);
        return success();
    }
    // Returns the data URL of the first receipt saved under that name.
    Result<std::string> readReceipt(std::string_view name) override {
        for (const auto& [saved, data] : savedReceipts)
            if (saved == name) return data;
        return Result<std::string>::failure("receipt_not_found");
    }
    // True only for receipts saved through this fake's saveReceipt.
    bool hasReceipt(std::string_view name) override { return readReceipt(name).ok(); }
    // Every flush is counted, including failing ones.
    Status flushStore() override {
        ++flushes;
        return failFlush ? failure("disk I/O error") : success();
    }
    std::vector<std::string> deletedReceipts;
    std::vector<std::pair<std::string, std::string>> savedReceipts;  // name, data URL
    std::set<std::string> undeletable;
    bool failFlush = false;
    int flushes = 0;
    std::vector<std::pair<std::string, std::string>> backups;  // date, content
    bool failBackups = false;
    bool failPurge = false;
    int purges = 0;
};

// nowMs and today are set separately, so a test can move to a new day without touching the
// milliseconds, or the other way round.
class FakeClock : public ports::Clock {
public:
    std::int64_t nowMs() override { return ms; }
    std::string today() override { return day; }
    std::int64_t ms = 1735787045678;  // 2025-01-02T03:04:05.678Z
    std::string day = "2025-01-02";
};

class FakeNotices : public ports::Notices {
public:
    void toast(std::string_view text) override { toasts.emplace_back(text); }
    void console(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> toasts;
    std::vector<std::string> lines;
};

// An owner over the fakes, each open to the test.
struct OwnerRig {
    FakeStore store;
    FakePreferences preferences;
    FakeFiles files;
    FakeClock clock;
    CountingRandom random;
    FakeNotices notices;
    owner::LedgerOwner owner{{store, preferences, files, clock, random, notices}};
};

}  // namespace oxbel::testing
