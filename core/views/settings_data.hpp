#pragma once
// The Data section of Settings (ui/src/viewmodels.ts, `DataSectionView`): the backup status line,
// the daily backups the device keeps, and the record store's statistics.
//
// Invariants:
// - The status line is worked out from the stored device preferences as they are: a failure count
//   that is not a number counts as none, and a backup date that is not a date as no backup.
// - Days are counted between calendar dates (the backup's and today's), never between times, so
//   the line cannot change with the hour or daylight saving.
// - Counts are grouped the en-AU way; the size is in MB (1,048,576 bytes) with two decimals.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json/value.hpp"

namespace oxbel::views {

// What the backup status line is worked out from.
struct BackupFacts {
    bool desktop = true;                     // the daily backup runs here
    std::optional<std::string> lastBackup;  // "oxbel_last_backup", YYYY-MM-DD
    std::optional<std::string> failures;    // "oxbel_backup_fails", a count as text
    std::string today;                       // YYYY-MM-DD
    std::string dateFormat;                  // the user's date format id
};

struct StatusLine {
    std::string text;
    std::string_view tone;  // "muted", "warning" or "plain"
};

StatusLine backupStatus(const BackupFacts& facts);

// The record store's figures (db_stats).
struct StoreStats {
    std::string path;
    std::int64_t bytes = 0;
    std::int64_t records = 0;
    std::int64_t tombstones = 0;
};

// The store's statistics from db_stats' JSON text; none when it is not that.
std::optional<StoreStats> readStoreStats(std::string_view text);
// "12.35" for 12,949,873 bytes.
std::string megabytes(std::int64_t bytes);
// "1,234 records · 5 deleted · 0.42 MB" (the deleted part only when there are any).
std::string storeStatsLine(const StoreStats& stats);

// `backupDates`: the dates of the daily backups on this device, newest first.
json::Value dataSectionJson(const StatusLine& status, const std::optional<StoreStats>& stats,
                            std::span<const std::string> backupDates, std::string_view dateFormat);

}  // namespace oxbel::views
