/*
 * Works out the Data section from device facts and the record store's figures. `backupStatus`
 * checks in a fixed order: not the desktop app, then recorded failures, then unreadable dates, and
 * only then the age of the last backup. Store figures are parsed from JSON text by
 * `readStoreStats`, and `dataSectionJson` puts the status, the one-line store summary and the
 * dated backup list together.
 */
#include "core/views/settings_data.hpp"

#include <cmath>

#include "core/dates/date_format.hpp"
#include "core/dates/day_numbers.hpp"
#include "core/money/number_format.hpp"
#include "core/money/rounding.hpp"
#include "core/owner/ledger_owner.hpp"

namespace oxbel::views {

namespace {

// Appended to the failure sentence, hence the leading space.
constexpr std::string_view kDiskAdvice = " Export a copy now, and check disk space and folder permissions.";
// Up to 30 days old the age is a count of days; older backups show their date instead.
constexpr int kDaysShownAsCount = 30;

// No decimals, so a count shows as a grouped whole number.
std::string grouped(std::int64_t n) { return money::formatNumber(static_cast<double>(n), 0, 0); }

// Rejects non-numbers, infinities, NaN and negatives. Fractions are cut toward zero, so 3.7 reads
// as 3.
std::optional<std::int64_t> wholeNumber(const json::Value& v) {
    if (!v.isNumber() || !std::isfinite(v.asNumber()) || v.asNumber() < 0) return std::nullopt;
    return static_cast<std::int64_t>(v.asNumber());
}

StatusLine sinceLastBackup(std::int64_t days, std::string_view date, std::string_view format) {
    // A backup dated after today gives a negative difference and also reads as today.
    if (days <= 0) return {"Backed up today.", "plain"};
    if (days == 1) return {"Backed up yesterday.", "plain"};
    if (days <= kDaysShownAsCount) return {"Backed up " + std::to_string(days) + " days ago.", "plain"};
    return {"Backed up on " + dates::formatDate(date, format) + ".", "plain"};
}

}  // namespace

StatusLine backupStatus(const BackupFacts& facts) {
    if (!facts.desktop) return {"Automatic backups run in the desktop app only.", "muted"};
    // Failures take precedence over any backup date: 3 failures give "The last 3 automatic backups
    // failed." followed by the disk advice.
    if (const int failed = owner::readBackupFailures(facts.failures); failed > 0) {
        std::string text = failed == 1 ? std::string("The last automatic backup failed.")
                                       : "The last " + std::to_string(failed) + " automatic backups failed.";
        return {text + std::string(kDiskAdvice), "warning"};
    }
    // A missing backup date, or either date that does not give a day number, leads to the "not
    // written yet" warning.
    const auto backed = facts.lastBackup ? dates::dayNumberOf(*facts.lastBackup) : std::nullopt;
    const auto today = dates::dayNumberOf(facts.today);
    if (!backed || !today)
        return {"No automatic backup has been written yet. One is saved the next time your data changes.", "warning"};
    // Whole-day difference: day numbers 3 apart give "Backed up 3 days ago.", and 45 apart give
    // the backup's date in the user's format.
    return sinceLastBackup(*today - *backed, *facts.lastBackup, facts.dateFormat);
}

std::optional<StoreStats> readStoreStats(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed || !parsed.value->isObject()) return std::nullopt;
    const json::Value& v = *parsed.value;
    auto bytes = wholeNumber(v["bytes"]), records = wholeNumber(v["records"]), tombstones = wholeNumber(v["tombstones"]);
    // All four fields are required; any one missing or unreadable makes the whole text unusable.
    if (!v["path"].isString() || !bytes || !records || !tombstones) return std::nullopt;
    return StoreStats{std::string(v["path"].asString()), *bytes, *records, *tombstones};
}

// One MB is 1,048,576 bytes, so 524,288 bytes shows as "0.50".
std::string megabytes(std::int64_t bytes) { return money::toFixed(static_cast<double>(bytes) / 1048576.0, 2); }

std::string storeStatsLine(const StoreStats& stats) {
    std::string line = grouped(stats.records) + " records";
    if (stats.tombstones > 0) line += " · " + grouped(stats.tombstones) + " deleted";
    return line + " · " + megabytes(stats.bytes) + " MB";
}

json::Value dataSectionJson(const StatusLine& status, const std::optional<StoreStats>& stats,
                            std::span<const std::string> backupDates, std::string_view dateFormat) {
    json::Array backups;
    for (const std::string& date : backupDates)
        backups.push_back(json::Object{{"date", date}, {"label", dates::formatDate(date, dateFormat)}});
    json::Value storage;
    // Without statistics `stats` stays a null value and the page shows no storage line.
    if (stats) storage = json::Object{{"line", storeStatsLine(*stats)}, {"path", stats->path}};
    return json::Object{
        {"status", json::Object{{"text", status.text}, {"tone", status.tone}}},
        {"stats", std::move(storage)},
        {"backups", std::move(backups)},
    };
}

}  // namespace oxbel::views
