/*
 * Adapters that pass the core's port calls to the host's record store, preferences, receipt and
 * backup helpers, export writer, clock and random source, changing only the shapes of values: a
 * path becomes its string and a preference removal becomes a set with no value. DeviceFilesPort
 * holds the same RecordStore the record port uses, so its checkpoints and compaction act on the
 * connection the rows are read and written through.
 */
#include "host/owner_ports.hpp"

#include <csignal>
#include <cstdlib>

#include <malloc.h>
#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "host/backups.hpp"
#include "host/file_names.hpp"
#include "host/exports.hpp"
#include "host/receipts.hpp"

namespace oxbel::host {

Result<bool> RecordStorePort::isEmpty() { return store_.isEmpty(); }

Status RecordStorePort::read(ports::StoredRowReader& reader) {
    // The store's two visitors are bound to the reader's row and setting calls; the store visits
    // every record before any setting.
    return store_.readAll(
        [&](const ports::RowView& row) { reader.row(row); },
        [&](std::string_view key, std::string_view valueText) { reader.setting(key, valueText); });
}

Status RecordStorePort::write(const ports::Patch& patch) { return store_.write(patch); }

std::optional<std::string> PreferencesPort::get(std::string_view key) { return prefs_.get(key); }

Status PreferencesPort::set(std::string_view key, std::string_view value) {
    return prefs_.set(key, std::string(value));
}

// Removal is a set with no value, so the preferences service alone decides what an absent value
// means.
Status PreferencesPort::remove(std::string_view key) { return prefs_.set(key, std::nullopt); }

Result<std::string> DeviceFilesPort::saveBackup(std::string_view content, std::string_view date) {
    auto path = host::saveBackup(dataDir_, content, date);
    if (!path) return Result<std::string>::failure(path.error());
    return path->string();
}

Status DeviceFilesPort::purgeReceipts() { return host::purgeReceipts(dataDir_, store_); }

Status DeviceFilesPort::deleteReceipts(const std::vector<std::string>& names) {
    // The checkpoint comes before any file goes, and the first name that fails to delete stops the
    // loop; files removed before it stay removed.
    if (Status flushed = store_.checkpoint(); !flushed) return flushed;
    if (std::getenv("OXBEL_TEST_KILL_BEFORE_RECEIPT_REMOVAL")) std::raise(SIGKILL);
    for (const std::string& name : names)
        if (Status removed = host::deleteReceipt(dataDir_, name); !removed) return removed;
    return success();
}

Result<std::string> DeviceFilesPort::saveReceipt(std::string_view name, std::string_view dataUrl) {
    // The suffix is cut off because host::saveReceipt appends ".jpg" again: "a1.jpg" is saved from
    // the id "a1" and answers "receipt:a1.jpg".
    if (!name.ends_with(".jpg")) return Result<std::string>::failure("invalid receipt name");
    return host::saveReceipt(dataDir_, name.substr(0, name.size() - 4), dataUrl);
}

Status DeviceFilesPort::deleteReceipt(std::string_view name) { return host::deleteReceipt(dataDir_, name); }

Result<std::string> DeviceFilesPort::readReceipt(std::string_view name) { return host::readReceipt(dataDir_, name); }

bool DeviceFilesPort::hasReceipt(std::string_view name) {
    std::error_code ec;
    // The name rule is checked before the name is joined into a path, and any filesystem error
    // counts as no receipt.
    return host::isValidReceiptName(name) && std::filesystem::exists(dataDir_ / host::kReceiptFolder / name, ec);
}

Status DeviceFilesPort::flushStore() { return store_.checkpoint(); }

Result<std::string> FileSaverPort::saveFile(std::string_view content, std::string_view fileName) {
    auto path = writeExportFile(fileName, content);
    if (!path) return Result<std::string>::failure(path.error());
    return path->string();
}

void returnFreedMemory() { malloc_trim(0); }

std::int64_t SystemClock::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string SystemClock::today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // "YYYY-MM-DD" is ten characters plus its terminator, well within the sixteen.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

void SystemRandom::fill(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // getrandom may fill fewer bytes than asked, so the loop asks again for the rest; a call
        // interrupted by a signal is retried and any other error throws.
        ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(std::string("no random source: ") + std::strerror(errno));
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace oxbel::host
